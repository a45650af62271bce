#include "app/AutoPlayer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewInfo.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/screens/AssistantView.h"
#include "game/screens/DailyQuestView.h"
#include "game/screens/GameView.h"
#include "game/screens/PropView.h"
#include "game/screens/TaskItem.h"
#include "game/screens/UnlockAreaView.h"
#include "game/screens/UpgradeView.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "game/world/PropTrigger.h"
#include "game/zones/AssistantTrigger.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/CarUpgradeTrigger.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/PlayerUpgradeTrigger.h"
#include "game/zones/ProcessUpgradeTrigger.h"
#include "game/zones/StayTriggerComp.h"
#include "game/zones/UnlockAreaTrigger.h"
#include "persistence/StorageModel.h"

namespace orefield {
namespace {

using engine::EventSystem;

// The screens and pop-ups that lie over the HUD, pop-ups first: they take the taps of what lies under.
constexpr const char* kPanels[] = {game::screens::ViewId::PropView,       game::screens::ViewId::LevelUpView,
                                   game::screens::ViewId::UpgradeView,    game::screens::ViewId::AssistantView,
                                   game::screens::ViewId::UnlockAreaView, game::screens::ViewId::IndividuationView,
                                   game::screens::ViewId::MapView,        game::screens::ViewId::DailyQuestView};

bool IsPanel(std::string_view id) { return std::find(std::begin(kPanels), std::end(kPanels), id) != std::end(kPanels); }

// The open screen of `kPanels` that lies on top: pop-ups over panels over layers, among one kind
// the newest. Null when none is open.
const char* TopPanel() {
  const framework::ViewInfo* top = nullptr;
  for (const auto& info : framework::UIManager::Instance().showingList) {
    if (info && IsPanel(info->ViewId) && (!top || info->ViewType >= top->ViewType)) top = info.get();
  }
  if (!top) return nullptr;
  for (const char* id : kPanels) {
    if (top->ViewId == id) return id;
  }
  return nullptr;
}

// Some hand of the screen guide points into the open screen `id`.
bool HandInside(const char* id) {
  game::UIGuideCtrl* guide = game::Models().IsInited() ? game::Models().Game().uiGuideCtrl.Get() : nullptr;
  framework::ViewBase* view = framework::UIManager::Instance().GetViewComp(id);
  if (!guide || !view) return false;
  for (const auto& [target, item] : guide->activeGuides) {
    for (const engine::Transform* t = target.Get(); t; t = t->parent()) {
      if (t == view->transform()) return true;
    }
  }
  return false;
}

game::GameBoard* Board() {
  if (!game::Models().IsInited()) return nullptr;
  return game::GameBoard::Instance.Get();
}

// Where the player stands: the vehicle while the worker is aboard. A drilling head is what must
// reach a rock, so toward one the vehicle's head counts, not its middle.
engine::Transform* Mover(game::GameBoard& board, const engine::Transform& target) {
  game::PlayerCtrl* worker = board.PlayerCtrl.Get();
  if (!worker) return nullptr;
  if (!worker->inCar) return worker->transform();
  game::PlayerCar* car = board.PlayerCar.Get();
  if (!car) return nullptr;
  if (target.gameObject()->GetComponent<game::Ore>()) {
    engine::Transform* head = car->headType == game::CarHeadType::Drill     ? car->drillHeadAnim.Get()
                              : car->headType == game::CarHeadType::Crystal ? car->crystalHeadAnim.Get()
                                                                            : nullptr;
    if (head) return head;
  }
  // The vacuum takes what lies ahead of its mouth.
  if (target.gameObject()->GetComponent<game::OreItem>() && car->headType == game::CarHeadType::Collect) {
    if (engine::Transform* mouth = car->transform()->Find("model/heads/collectHead/collect")) return mouth;
  }
  return car->transform();
}

engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
  for (int i = 0; i < root.childCount(); ++i) {
    engine::Transform* child = root.GetChild(i);
    if (child->gameObject()->name() == name) return child;
    if (engine::Transform* found = FindDeep(*child, name)) return found;
  }
  return nullptr;
}

// The money piles of the two sale points (either may be missing).
std::array<game::MoneyTrigger*, 2> SalePiles(game::GameBoard& board) {
  std::array<game::MoneyTrigger*, 2> piles{};
  size_t i = 0;
  for (engine::Component* point : {static_cast<engine::Component*>(board.SaleTrigger.Get()),
                                   static_cast<engine::Component*>(board.ProcessSaleTrigger.Get())}) {
    piles[i++] = point ? point->gameObject()->GetComponentInChildren<game::MoneyTrigger>(false) : nullptr;
  }
  return piles;
}

// A sale point's money pile that holds money, if any.
engine::Transform* WaitingMoney(game::GameBoard& board) {
  for (game::MoneyTrigger* pile : SalePiles(board)) {
    if (pile && pile->addMoneyNum > 0) return pile->transform();
  }
  return nullptr;
}

// The money lying on the sale points' piles.
int64_t PileMoney(game::GameBoard& board) {
  int64_t sum = 0;
  for (game::MoneyTrigger* pile : SalePiles(board)) {
    if (pile) sum += pile->addMoneyNum;
  }
  return sum;
}

// A build site whose remaining price is more than the money: a person earns first.
bool SiteBeyondPurse(const engine::Transform& target) {
  auto* site = target.gameObject()->GetComponentInChildren<game::BuilderTrigger>();
  if (!site) return false;
  const persistence::BuildingState* record = game::Models().Storage().GetBuildingState(game::ToInt(site->buildType));
  return record && record->BuildMoney > game::Models().Currency().Money;
}

bool IsProcessed(game::OreType type) { return game::ToInt(type) >= game::ToInt(game::OreType::IronProcess); }

engine::Transform* Shown(engine::Component* zone) {
  return zone && zone->gameObject()->activeInHierarchy() ? zone->transform() : nullptr;
}

// The nearest standing rock the mounted heads can break: ordinary rocks for the drill, crystal
// rocks only when no ordinary one is left and the crystal head is on offer.
game::Ore* NearestRock(const engine::Transform& from, bool crystalOffered,
                       const std::unordered_set<engine::Ref<engine::Transform>>& skip) {
  game::Ore* best = nullptr;
  float bestDistance = 0.0f;
  bool bestCrystal = true;
  for (const auto& ref : game::Models().Game().Ores) {
    game::Ore* rock = ref.Get();
    if (!rock || !rock->gameObject()->activeInHierarchy() ||
        skip.count(engine::Ref<engine::Transform>(rock->transform())))
      continue;
    if (rock->isCrystal && !crystalOffered) continue;
    const float d = (rock->transform()->position() - from.position()).SqrMagnitude();
    // An ordinary rock beats any crystal rock; among one kind the nearer wins.
    if (!best || (bestCrystal && !rock->isCrystal) || (bestCrystal == rock->isCrystal && d < bestDistance)) {
      best = rock;
      bestDistance = d;
      bestCrystal = rock->isCrystal;
    }
  }
  return best;
}

// With the field mined out, a booster on the map is worth the walk: one of them grows the rocks
// again.
engine::Transform* NearestProp(const engine::Transform& from) {
  engine::Transform* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : game::Models().Game().Props) {
    const game::PropTrigger* prop = ref.Get();
    if (!prop || !prop->gameObject()->activeInHierarchy()) continue;
    const float d = (prop->transform()->position() - from.position()).SqrMagnitude();
    if (!best || d < bestDistance) {
      best = prop->transform();
      bestDistance = d;
    }
  }
  return best;
}

// The shops, in the order a person tries them when several are worth a visit.
enum Shop { kArea = 0, kVehicle, kWorker, kConverter, kOffice };

// The first zone of a kind below a board object, if any.
template <typename Zone, typename Holder>
engine::Component* ZoneUnder(const engine::Ref<Holder>& holder) {
  return holder ? holder->gameObject()->template GetComponentInChildren<Zone>() : nullptr;
}

// The zone a shop's screen opens from, while it stands (a building not built yet has none).
engine::Transform* ShopZone(game::GameBoard& board, int shop) {
  engine::Component* zone = shop == kArea        ? ZoneUnder<game::UnlockAreaTrigger>(board.oreLevels)
                            : shop == kVehicle   ? ZoneUnder<game::CarUpgradeTrigger>(board.BuildCarUpgrade)
                            : shop == kWorker    ? board.PlayerUpgradeTrigger.Get()
                            : shop == kConverter ? ZoneUnder<game::ProcessUpgradeTrigger>(board.BuildProcess)
                                                 : ZoneUnder<game::AssistantTrigger>(board.BuildAssistant);
  return Shown(zone);
}

// One thing a shop's screen sells for money: its button, its price and whether the purse covers it.
struct Offer {
  engine::Transform* button = nullptr;
  int64_t price = 0;
  bool affordable = false;
};

bool Active(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// The price a button's label shows ("300", "1.5K", "2M"); -1 when it shows none.
int64_t LabelPrice(engine::GameObject* label) {
  auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
  if (!text) return -1;
  int64_t whole = -1;
  int64_t fraction = 0;
  int64_t scale = 1;
  bool afterPoint = false;
  for (char c : text->text()) {
    if (c >= '0' && c <= '9') {
      if (afterPoint) {
        fraction = fraction * 10 + (c - '0');
        scale *= 10;
      } else {
        whole = (whole < 0 ? 0 : whole * 10) + (c - '0');
      }
    } else if (c == '.' && whole >= 0) {
      afterPoint = true;
    } else if ((c == 'K' || c == 'M') && whole >= 0) {
      const int64_t unit = c == 'K' ? 1000 : 1000000;
      return whole * unit + fraction * unit / scale;
    }
  }
  return whole;
}

// The shop whose screen is on top, and what it sells; -1 when the top screen is no shop.
int OpenShop(const char* top, std::vector<Offer>& offers) {
  if (!top) return -1;
  framework::ViewBase* view = framework::UIManager::Instance().GetViewComp(top);
  if (auto* area = dynamic_cast<game::screens::UnlockAreaView*>(view)) {
    if (!Active(area->_maxGo.Get()) && area->_cashBtn)
      offers.push_back({area->_cashBtn->transform(), area->cost, Active(area->_cashBtn->gameObject())});
    return kArea;
  }
  if (auto* upgrades = dynamic_cast<game::screens::UpgradeView*>(view)) {
    for (const auto& ref : upgrades->items) {
      game::screens::UpgradeItem* row = ref.Get();
      if (!row || !row->gameObject()->activeInHierarchy() || !row->_cashBtn) continue;
      const bool cash = Active(row->_cashBtn->gameObject());
      if (cash || Active(row->_cashGrayGo.Get())) offers.push_back({row->_cashBtn->transform(), row->cost, cash});
    }
    return upgrades->upgradeTyp == game::UpgradeType::Vehicle  ? kVehicle
           : upgrades->upgradeTyp == game::UpgradeType::Player ? kWorker
                                                               : kConverter;
  }
  if (auto* office = dynamic_cast<game::screens::AssistantView*>(view)) {
    for (const auto& ref : office->items) {
      game::screens::AssistantItem* row = ref.Get();
      if (!row || !row->gameObject()->activeInHierarchy()) continue;
      engine::GameObject* hire = row->LockChild("BtnHire");
      engine::GameObject* short_ = row->LockChild("BtnHireHide");
      if (Active(hire))
        offers.push_back({hire->transform(), LabelPrice(row->LockChild("BtnHire/CashText")), true});
      else if (Active(short_))
        offers.push_back(
            {hire ? hire->transform() : nullptr, LabelPrice(row->LockChild("BtnHireHide/CashText")), false});
      // A hired assistant's capacity and speed.
      for (const char* block : {"Buff1", "Buff2"}) {
        const std::string at(block);
        engine::GameObject* cash = row->UnlockChild((at + "/BtnCash").c_str());
        engine::GameObject* grey = row->UnlockChild((at + "/BtnCashGray").c_str());
        if (Active(cash))
          offers.push_back({cash->transform(), LabelPrice(row->UnlockChild((at + "/BtnCash/Text").c_str())), true});
        else if (Active(grey))
          offers.push_back({nullptr, LabelPrice(row->UnlockChild((at + "/BtnCashGray/Text").c_str())), false});
      }
    }
    return kOffice;
  }
  return -1;
}

// What a shop's thing may cost to be bought now. The next dig area brings new rocks: while its
// price is known, the other shops spend only from what lies above it.
int64_t Budget(int shop, int64_t money, int64_t areaPrice) {
  if (shop == kArea) return money;
  const bool saving = areaPrice > 0 && areaPrice != std::numeric_limits<int64_t>::max();
  return (saving ? std::max<int64_t>(money - areaPrice, 0) : money) / AutoPlayer::kSpendShare;
}

}  // namespace

engine::Transform* AutoPlayer::NearestLooseOre(game::GameBoard& /*board*/, const engine::Transform& from) const {
  engine::Transform* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : game::Models().Game().oreItems) {
    game::OreItem* item = ref.Get();
    if (!item || given_up_.count(engine::Ref<engine::Transform>(item->transform()))) continue;
    const float d = (item->transform()->position() - from.position()).SqrMagnitude();
    if (!best || d < bestDistance) {
      best = item->transform();
      bestDistance = d;
    }
  }
  return best;
}

void AutoPlayer::BeforeFrame() {
  if (engine::Time::timeAsDouble() >= nextReport_) Report();
  if (!Board()) {
    ReleaseStick();
    return;
  }
  // A screen or pop-up over the hand's button is answered first (the hand comes back when it has
  // gone), unless the tutorial's cover keeps its buttons out of reach: then the hand goes first.
  const char* top = TopPanel();
  const bool handsFirst = !top || HandInside(top) || panelTaps_ >= kPanelTapsBeforeHands;
  if (handsFirst && TapGuideHand()) return;
  if (ClaimRewards()) return;
  if (Buy()) return;
  if (ClosePanel()) return;
  Steer();
}

bool AutoPlayer::TapGuideHand() {
  game::UIGuideCtrl* guide = game::Models().Game().uiGuideCtrl.Get();
  if (!guide) return false;
  for (const auto& [target, item] : guide->activeGuides) {
    engine::Transform* t = target.Get();
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    // A hand whose button does nothing for the purse (an upgrade it cannot pay) is left for a
    // while, so the panel under it can be closed and money earned.
    const double now = engine::Time::timeAsDouble();
    if (handTarget_.Get() != t) {
      handTarget_ = engine::Ref<engine::Transform>(t);
      handTaps_ = 0;
    }
    if (handTaps_ >= kHandTapsBeforeLeaving) {
      if (now < handLeftUntil_) continue;
      if (handLeftUntil_ == 0.0) {
        handLeftUntil_ = now + kHandLeaveSeconds;
        continue;
      }
      handTaps_ = 0;
      handLeftUntil_ = 0.0;
    }
    ++handTaps_;
    // A finger on the stick comes off before the other taps.
    ReleaseStick();
    Tap(*rect);
    return true;
  }
  return false;
}

bool AutoPlayer::ClaimRewards() {
  framework::UIManager& ui = framework::UIManager::Instance();
  if (engine::Time::timeAsDouble() < claimRestUntil_) return false;
  const char* top = TopPanel();
  if (top && std::string_view(top) == game::screens::ViewId::DailyQuestView) {
    framework::ViewBase* view = ui.GetViewComp(game::screens::ViewId::DailyQuestView);
    if (!view) return false;
    // A claimable row's button shows its red mark; the others lie under their masks.
    for (game::screens::DailyQuestItem* row :
         view->gameObject()->GetComponentsInChildren<game::screens::DailyQuestItem>()) {
      engine::Button* claim = row->_claimBtn.Get();
      engine::Transform* red = claim ? claim->transform()->Find("Red") : nullptr;
      if (red && red->gameObject()->activeInHierarchy()) return TapClaim(*claim->transform(), row->configItem.QuestID);
    }
    return false;
  }
  // Over an open screen or pop-up the HUD is out of reach.
  if (top) return false;
  auto* hud = dynamic_cast<game::GameView*>(ui.GetViewComp(game::screens::ViewId::Game));
  if (!hud) return false;
  if (engine::GameObject* tasks = hud->_taskContent.Get(); tasks && tasks->activeInHierarchy()) {
    for (game::screens::TaskItem* row : tasks->GetComponentsInChildren<game::screens::TaskItem>()) {
      engine::Button* claim = row->_claimBtn.Get();
      if (claim && claim->gameObject()->activeInHierarchy()) return TapClaim(*claim->transform(), row->saveMode.Id);
    }
  }
  engine::Transform* quests = hud->transform()->Find("top/btn_2");
  engine::Transform* red = quests ? quests->Find("red") : nullptr;
  if (red && red->gameObject()->activeInHierarchy()) return TapClaim(*quests, 0);
  return false;
}

bool AutoPlayer::TapClaim(engine::Transform& button, int32_t what) {
  auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  if (claimTarget_.Get() != &button || claimWhat_ != what) {
    claimTarget_ = engine::Ref<engine::Transform>(&button);
    claimWhat_ = what;
    claimTaps_ = 0;
  }
  if (claimTaps_ >= kClaimTapsBeforeLeaving) {
    claimTaps_ = 0;
    claimRestUntil_ = engine::Time::timeAsDouble() + kClaimRestSeconds;
    return false;
  }
  const int before = taps_;
  ReleaseStick();
  Tap(*rect);
  if (taps_ != before) ++claimTaps_;
  return true;
}

bool AutoPlayer::ClosePanel() {
  framework::UIManager& ui = framework::UIManager::Instance();
  const double now = engine::Time::timeAsDouble();
  // Only the screen on top takes a tap; the ones under it wait their turn.
  const char* id = TopPanel();
  if (!id) {
    panel_.clear();
    return false;
  }
  // A hand may still be on its way into a panel that has just opened: look a while first.
  if (panel_ != id) {
    panel_ = id;
    panelSince_ = now;
    panelTaps_ = 0;
  }
  if (now - panelSince_ < kPanelGrace) return false;
  framework::ViewBase* view = ui.GetViewComp(id);
  engine::Transform* close = nullptr;
  if (auto* prop = dynamic_cast<game::screens::PropView*>(view)) {
    // A booster on offer is taken (its advertisement); if the screen stays, it is declined.
    engine::Button* b = now - panelSince_ < 2 * kPanelGrace ? prop->_adBtn.Get() : prop->_closeBtn.Get();
    close = b ? b->transform() : nullptr;
  } else if (view) {
    close = FindDeep(*view->transform(), "btn_close");
  }
  if (!close || !close->gameObject()->activeInHierarchy()) return false;
  auto* rect = close->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  ReleaseStick();
  const int before = taps_;
  Tap(*rect);
  if (taps_ != before) ++panelTaps_;
  return true;
}

void AutoPlayer::Tap(engine::RectTransform& rect) {
  const double now = engine::Time::timeAsDouble();
  if (now < nextTap_) return;
  nextTap_ = now + kTapInterval;
  const engine::Vector2 point = engine::RectTransformUtility::LocalToScreenPoint(rect, rect.rect().center());
  EventSystem::HostPointerDown(point, kTapFinger);
  EventSystem::HostPointerUp(point, kTapFinger);
  ++taps_;
}

void AutoPlayer::Steer() {
  game::GameBoard& board = *Board();
  game::GuideCtrl* guide = board.GuideCtrl.Get();
  engine::Transform* target = guide ? guide->GetCurLineTarget().Get() : nullptr;
  // On foot, money waiting on a sale point's pile is picked up before anything else, as a person
  // would before walking to a build site with too little.
  if (game::PlayerCtrl* worker = board.PlayerCtrl.Get(); worker && !worker->inCar) {
    if (engine::Transform* pile = WaitingMoney(board)) target = pile;
  }
  // Nothing to follow, or a site the purse cannot pay yet: earn.
  // No line, but an arrow over a build site the purse now pays for (the line does not come back by
  // itself at every step): a person walks to the arrow.
  if (!target && guide) {
    engine::Transform* arrow = guide->GetCurArrowTarget().Get();
    if (arrow && arrow->gameObject()->GetComponentInChildren<game::BuilderTrigger>() && !SiteBeyondPurse(*arrow))
      target = arrow;
  }
  // The line at an empty collect area (the assistants carried it off): fill it first.
  const bool collectLine = board.CollectArea && target == board.CollectArea->transform();
  lineWantsCollect_ = collectLine;
  if (collectLine && game::Models().Game().collectAreaOres.empty()) target = nullptr;
  if (!target && game::Models().Storage().guideSubStep() == 99999) target = ShopTarget(board);
  if (!target || SiteBeyondPurse(*target)) target = EarnTarget(board);
  // A line at a building leads to its zone: a person stands on the pad, not at the building's middle.
  if (target) {
    auto* zone = target->gameObject()->GetComponentInChildren<game::StayTriggerComp>();
    if (zone && zone->transform() != target) target = zone->transform();
  }
  // Loose ore that could not be reached after stepping aside twice lies out of reach: the nearest
  // other piece is taken instead.
  if (target && given_up_.count(engine::Ref<engine::Transform>(target)) &&
      target->gameObject()->GetComponent<game::OreItem>()) {
    engine::Transform* from = Mover(board, *target);
    target = from ? NearestLooseOre(board, *from) : nullptr;
  }
  engine::Transform* mover = target ? Mover(board, *target) : nullptr;
  if (!target || !mover) {
    ReleaseStick();
    return;
  }
  const engine::Vector3 to = target->position() - mover->position();
  const engine::Vector2 flat{to.x, to.z};
  const float distance = flat.Magnitude();
  const double now = engine::Time::timeAsDouble();
  const int32_t step = game::Models().Storage().guideSubStep();
  if (target != followed_.Get() || step != followedStep_) {
    followed_ = engine::Ref<engine::Transform>(target);
    followedStep_ = step;
    followedSince_ = now;
  }
  // A target that neither goes nor moves the tutorial on: step aside, to the left and the right
  // in turn, and come at it again.
  if (now < asideUntil_) {
    HoldStick(aside_);
    return;
  }
  // A rock within the drill's reach is being worked on, not stuck on: breaking one takes a while.
  if (distance < kDrillReach && target->gameObject()->GetComponent<game::Ore>()) followedSince_ = now;
  if (now - followedSince_ > kStuckSeconds && distance > 0.0001f) {
    if (asides_ % 2 == 1) given_up_.insert(engine::Ref<engine::Transform>(target));
    const engine::Vector2 along = flat / distance;
    aside_ = (asides_++ % 2 == 0) ? engine::Vector2{-along.y, along.x} : engine::Vector2{along.y, -along.x};
    asideUntil_ = now + kAsideSeconds;
    followedSince_ = asideUntil_;
    HoldStick(aside_);
    return;
  }
  if (distance < kArriveDistance) {
    ReleaseStick();
    return;
  }
  HoldStick(flat / distance);
}

engine::Transform* AutoPlayer::EarnTarget(game::GameBoard& board) {
  game::GameModel& g = game::Models().Game();
  game::PlayerCtrl* worker = board.PlayerCtrl.Get();
  game::PlayerCar* car = board.PlayerCar.Get();
  if (!worker || !car) return nullptr;
  bool carryingRaw = false;
  bool carryingProcessed = false;
  for (const auto& ref : worker->carryOre) {
    if (const game::OreItem* item = ref.Get()) (IsProcessed(item->oreType) ? carryingProcessed : carryingRaw) = true;
  }
  // The head buttons show only while driving with the stick released; a person on foot or on the
  // move still knows the crystal head is on offer (locked, it is unlocked by breaking a crystal rock).
  const bool crystalOffered = [] {
    auto* hud =
        dynamic_cast<game::GameView*>(framework::UIManager::Instance().GetViewComp(game::screens::ViewId::Game));
    return hud && hud->btn_crystal;
  }();
  engine::Transform* item = NearestLooseOre(board, *car->transform());
  game::Ore* rock = NearestRock(*car->transform(), crystalOffered, given_up_);
  // Everything left was given up once: things move (items settle, the vehicle turns), so try again.
  if (!item && !rock && !given_up_.empty()) {
    given_up_.clear();
    item = NearestLooseOre(board, *car->transform());
    rock = NearestRock(*car->transform(), crystalOffered, given_up_);
  }
  const bool fieldEmpty = !item && !rock;
  if (worker->inCar) {
    // Money the assistants earned waits on the sale piles: a person gets out and fetches it.
    if (g.collectAreaOres.size() >= kUnloadAt || carryingRaw || carryingProcessed ||
        PileMoney(board) >= kFetchMoneyAt || (lineWantsCollect_ && !g.collectAreaOres.empty()) ||
        (fieldEmpty && !g.collectAreaOres.empty()))
      earnOnFoot_ = true;
    if (earnOnFoot_) {
      if (TapHud("btn_home")) return nullptr;
      return Shown(board.CarOutTrigger.Get());
    }
    if (item) {
      if (car->headType != game::CarHeadType::Collect && TapHud("btn_collect")) return nullptr;
      return item;
    }
    if (!rock) return NearestProp(*car->transform());
    const game::CarHeadType head = rock->isCrystal ? game::CarHeadType::Crystal : game::CarHeadType::Drill;
    if (car->headType != head && TapHud(rock->isCrystal ? "btn_crystal" : "btn_drill")) return nullptr;
    return rock->transform();
  }
  if (carryingRaw) return Shown(board.SaleTrigger.Get());
  if (carryingProcessed) {
    if (engine::Transform* point = Shown(board.ProcessSaleTrigger.Get())) return point;
  }
  if (!g.collectAreaOres.empty() && (earnOnFoot_ || fieldEmpty)) return Shown(board.CollectArea.Get());
  earnOnFoot_ = false;
  if (fieldEmpty) return NearestProp(*worker->transform());
  return Shown(board.CarInTrigger.Get());
}

bool AutoPlayer::TapHud(std::string_view button) {
  auto* hud = dynamic_cast<game::GameView*>(framework::UIManager::Instance().GetViewComp(game::screens::ViewId::Game));
  if (!hud) return false;
  engine::Button* b = button == "btn_home"      ? hud->btn_home.Get()
                      : button == "btn_collect" ? hud->btn_collect.Get()
                      : button == "btn_drill"   ? hud->btn_drill.Get()
                                                : hud->btn_crystal.Get();
  if (!b || !b->gameObject()->activeInHierarchy()) return false;
  auto* rect = b->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  ReleaseStick();
  Tap(*rect);
  return true;
}

engine::Transform* AutoPlayer::ShopTarget(game::GameBoard& board) {
  game::PlayerCtrl* worker = board.PlayerCtrl.Get();
  // Ore in the hands or a pile to carry comes first.
  if (!worker || !worker->carryOre.empty() || earnOnFoot_) return nullptr;
  const double now = engine::Time::timeAsDouble();
  const int64_t money = game::Models().Currency().Money;
  if (shopping_ >= 0) {
    engine::Transform* zone = ShopZone(board, shopping_);
    if (zone && now - shopSince_ < kShopGiveUpSeconds) return zone;
    if (zone) shopAgainAt_[static_cast<size_t>(shopping_)] = now + kShopAgainSeconds;
    shopping_ = -1;
  }
  // The cheapest shop worth a visit: one never looked at, or one with something the budget allows.
  const int64_t areaPrice = ShopZone(board, kArea) ? shopPrice_[kArea] : 0;
  int best = -1;
  int64_t bestPrice = 0;
  for (int shop = 0; shop < kShops; ++shop) {
    if (now < shopAgainAt_[static_cast<size_t>(shop)] || !ShopZone(board, shop)) continue;
    const int64_t price = shopPrice_[static_cast<size_t>(shop)];
    const bool worth = price < 0 ? money >= kShopLookAt : price <= Budget(shop, money, areaPrice);
    const int64_t rank = price < 0 ? 0 : price;
    if (worth && (best < 0 || rank < bestPrice)) {
      best = shop;
      bestPrice = rank;
    }
  }
  if (best < 0) return nullptr;
  shopping_ = best;
  shopSince_ = now;
  return ShopZone(board, best);
}

bool AutoPlayer::Buy() {
  if (game::Models().Storage().guideSubStep() != 99999 || engine::Time::timeAsDouble() < claimRestUntil_) return false;
  std::vector<Offer> offers;
  const int shop = OpenShop(TopPanel(), offers);
  if (shop < 0) return false;
  game::GameBoard* board = Board();
  const int64_t areaPrice = board && ShopZone(*board, kArea) ? shopPrice_[kArea] : 0;
  const int64_t budget = Budget(shop, game::Models().Currency().Money, areaPrice);
  int64_t cheapest = std::numeric_limits<int64_t>::max();
  const Offer* pick = nullptr;
  for (const Offer& offer : offers) {
    if (offer.price < 0) continue;
    cheapest = std::min(cheapest, offer.price);
    if (offer.affordable && offer.button && offer.price <= budget && (!pick || offer.price < pick->price))
      pick = &offer;
  }
  shopPrice_[static_cast<size_t>(shop)] = cheapest;
  // A button that does not buy when tapped rests with the claims.
  if (pick && TapClaim(*pick->button, static_cast<int32_t>(shop * 1000000 + pick->price % 1000000))) return true;
  // Nothing more here for now: the screen is closed and the shop comes back when the purse allows
  // (not before a while, should it still seem to).
  if (shopping_ == shop) {
    shopping_ = -1;
    shopAgainAt_[static_cast<size_t>(shop)] = engine::Time::timeAsDouble() + kShopRestSeconds;
  }
  return false;
}

void AutoPlayer::HoldStick(engine::Vector2 direction) {
  game::GameBoard* board = Board();
  engine::Joystick* stick = board ? board->Joystick.Get() : nullptr;
  auto* area = stick ? stick->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!area || !stick->gameObject()->activeInHierarchy()) {
    ReleaseStick();
    return;
  }
  if (stickHeld_ && !stick->isHeld()) {
    // The stick let go of the finger (it was hidden a moment, as on boarding): lift and press again.
    ReleaseStick();
  }
  if (!stickHeld_) {
    // The stick's background comes to the press point, so the press itself is a rest.
    stickLast_ = engine::RectTransformUtility::LocalToScreenPoint(*area, area->rect().center());
    EventSystem::HostPointerDown(stickLast_, kStickFinger);
    stickHeld_ = true;
  }
  engine::RectTransform* bg = stick->backgroundRect();
  if (!bg) return;
  // Nine tenths of full deflection: a run, clear of the rim's clamp.
  const engine::Vector2 half = bg->rect().size() * 0.5f;
  const engine::Vector2 local =
      bg->rect().center() + engine::Vector2{direction.x * half.x, direction.y * half.y} * 0.9f;
  stickLast_ = engine::RectTransformUtility::LocalToScreenPoint(*bg, local);
  EventSystem::HostPointerMove(stickLast_, kStickFinger);
}

void AutoPlayer::ReleaseStick() {
  if (!stickHeld_) return;
  EventSystem::HostPointerUp(stickLast_, kStickFinger);
  stickHeld_ = false;
}

void AutoPlayer::Report() {
  nextReport_ = engine::Time::timeAsDouble() + reportEvery_;
  if (!game::Models().IsInited()) return;
  // Scene objects and resident memory, so a long run shows whether either keeps growing.
  game::GameBoard* board = Board();
  const size_t objects = board && board->gameObject()->scene() ? board->gameObject()->scene()->objectCount() : 0;
  long residentKiB = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long pages = 0;
    long resident = 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2) residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
    std::fclose(statm);
  }
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: %.0f s, step %d, money %lld, level %d, objects %zu, memory %ld KiB",
                engine::Time::timeAsDouble(), game::Models().Storage().guideSubStep(),
                static_cast<long long>(game::Models().Currency().Money), game::Models().Player().Level, objects,
                residentKiB);
  lastReport_ = line;
  engine::Log::Info("{}", lastReport_);
}

}  // namespace orefield
