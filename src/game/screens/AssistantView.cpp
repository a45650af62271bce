/*
 * Runs the assistant office, a list with one row per entry of the unlock table, where assistants
 * are hired and upgraded for money or through an ad. OnShowView sets up the list and starts
 * loading the previews, whose cameras render into textures used by the rows. Clicks check, pay and
 * ask GameModel for the change; the UPGRADE_ATTR message then refreshes the rows. Once the opening
 * animation ends, the view waits for a first row and runs guide steps 10016 and 10017. The last
 * step finishes in a coroutine that outlives the view.
 */
#include "game/screens/AssistantView.h"

#include <algorithm>
#include <string>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/message/GameEvent.h"
#include "framework/ui/UIManager.h"
#include "framework/util/StringUtil.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/AttrValueText.h"
#include "game/screens/RewardAd.h"
#include "game/screens/ViewPath.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "game/zones/RobotCtrl.h"
#include "localization/LocalizationUtil.h"
#include "persistence/StorageModel.h"

namespace game::screens {

using game::AssistantAttribute;
using game::Models;
using localization::LocalizationUtil;

namespace {

constexpr const char* kDisplayTemplate = "Item_RobotDisplay";
constexpr const char* kPreviewParent = "StartUp";

// A null parent or an unknown path gives null, and Show and SetLabel ignore null. Lookups can
// therefore be nested without tests, and a row that lacks a part simply goes without it.
engine::GameObject* ChildOf(engine::GameObject* parent, const char* path) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetLabel(engine::GameObject* go, const std::string& value) {
  if (!go) return;
  if (auto* label = go->GetComponent<engine::Text>()) label->SetText(value);
}

// Anything other than Speed reads as the carry level, so a further attribute would need its own
// case here.
int32_t LevelOf(const persistence::RobotProperty& p, AssistantAttribute attribute) {
  return attribute == AssistantAttribute::Speed ? p.speed_level : p.carry_level;
}

// Both the log entry for the ad button and the ad itself take their placement name from here,
// which keeps the two equal.
std::string UpgradePlacement(int32_t id, AssistantAttribute attribute) {
  return game::CommonModel::GetPlaceNameFromAttrType(attribute, id);
}

/// The step-10017 completion. It runs on after the office has closed, so it holds nothing of the
/// office and checks each thing it touches when it gets there.
engine::Task<> CompleteHireStep(engine::Ref<engine::Transform> button) {
  auto& models = Models();
  game::GameModel& game = models.Game();
  if (game::UIGuideCtrl* guide = game.uiGuideCtrl.Get()) guide->StopGuide(button);
  game.LogGuideEnd(10017);
  // Moved on before the first wait, so an office opened again in the meantime finds step 10018 and
  // its CheckGuide does nothing.
  models.Storage().SetguideSubStep(10018);
  framework::UIManager::Instance().CloseView(ViewId::AssistantView);
  co_await engine::Delay(0.5);
  const engine::Vector3 offset{0.0f, 5.0f, -2.5f};
  // Looks the board and its camera up afresh at each use, because either may have gone during the
  // wait.
  auto camera = []() -> game::CameraCtrl* {
    game::GameBoard* board = Models().Game().gameBoard.Get();
    return board ? board->CameraCtrl.Get() : nullptr;
  };
  if (!game.Robots.empty()) {
    game::RobotCtrl* robot = game.Robots.front().Get();
    if (game::CameraCtrl* cam = camera(); robot && cam)
      cam->SwitchFollower(robot->transform(), offset, false, 3.0f, 65.0f);
  }
  // The upgrade building is put into CanBuild first; the camera is then sent to the transform of
  // that same state.
  game.SetBuildingState(game::ToInt(game::BuildType::PlayerUpgrade), game::ToInt(game::BuildState::CanBuild));
  if (game::GameBoard* board = game.gameBoard.Get()) {
    if (game::CameraCtrl* cam = camera(); cam && board->BuildPlayerUpgrade)
      cam->SwitchFollower(board->BuildPlayerUpgrade->GetStateTransform(game::ToInt(game::BuildState::CanBuild)), offset,
                          false, 1.5f, 65.0f);
  }
  models.Storage().SetIsAdInterUnlock(true);
  if (game::GameBoard* board = game.gameBoard.Get()) {
    board->StartInterAd();
    board->CheckGuide(true);
  }
}

}  // namespace

// ---- Preview ---------------------------------------------------------------------------------

void RobotDisplayItem::ShowId(int32_t id) {
  // Exactly the body whose number equals id stays active; an id outside 1 to 4 hides all the
  // bodies that exist.
  for (int k = 1; k <= 4; ++k) {
    engine::Transform* body = transform()->Find("model" + std::to_string(k));
    if (!body) continue;
    body->gameObject()->SetActive(k == id);
    if (k != id) continue;
    if (auto* animator = body->GetComponentInChildren<engine::Animator>()) {
      for (const char* flag : {"walk", "run", "drive", "carry"}) animator->SetBool(flag, false);
    }
  }
  // Rows call this again on each Init. The first texture is kept, so the camera and the row's
  // image go on sharing one target.
  if (renderTexture) return;
  renderTexture = std::make_shared<engine::RenderTexture>(256, 256, 16, "RobotDisplay");
  if (engine::Transform* cam = transform()->Find("Camera"))
    if (auto* camera = cam->GetComponent<engine::Camera>()) camera->SetTargetTexture(renderTexture);
}

// ---- Row -------------------------------------------------------------------------------------

void AssistantItem::RegisterFields(engine::FieldRegistry<AssistantItem>& f) {
  f.Field("_lockObj", &AssistantItem::_lockObj).Field("_unlockObj", &AssistantItem::_unlockObj);
}

engine::GameObject* AssistantItem::LockChild(const char* path) const { return ChildOf(_lockObj.Get(), path); }
engine::GameObject* AssistantItem::UnlockChild(const char* path) const { return ChildOf(_unlockObj.Get(), path); }

// May run repeatedly on one row object, with the same assistant or another, so the state is read
// anew from GameModel and both panels are set explicitly. displayGo may be null while the previews
// are still loading; SetDisplayGo then does nothing.
void AssistantItem::Init(int32_t id, engine::GameObject* displayGo) {
  assistId = id;
  robotProperty = Models().Game().GetAssitantProperty(id);
  Show(_lockObj.Get(), !robotProperty.unlock);
  Show(_unlockObj.Get(), robotProperty.unlock);
  // Assistant 1 is "Assistant_Name01"; an id of two digits gives three digits after the name.
  const std::string nameKey = "Assistant_Name0" + std::to_string(id);
  SetLabel(ChildOf(gameObject(), "IconBg/NameText"), LocalizationUtil::GetLocalValue(nameKey));
  SetDisplayGo(displayGo);
  if (robotProperty.unlock) {
    // Buff1 is capacity and Buff2 is speed. The click handlers ending in 1 and 2 use the same
    // pairing, so the two places must change together.
    InitAssistant(UnlockChild("Buff1"), AssistantAttribute::Capacity);
    InitAssistant(UnlockChild("Buff2"), AssistantAttribute::Speed);
    return;
  }
  const config::AssistantUnlockConfigItem* unlock = config::ConfigManager::Instance().GetAssistantUnlockConfigItem(id);
  if (!unlock) {
    engine::Log::Error("AssistantItem: no unlock row for assistant {}", id);
    return;
  }
  const int64_t money = Models().Currency().Money;
  const bool byAd = unlock->UnlockType == 2;
  // One of the three buttons is visible at a time. For a money price of 500, a balance of 499
  // shows BtnHireHide and 500 shows BtnHire; unlock type 2 shows BtnAD whatever the balance.
  Show(LockChild("BtnAD"), byAd);
  Show(LockChild("BtnHire"), !byAd && money >= unlock->UnlockCosts);
  Show(LockChild("BtnHireHide"), !byAd && money < unlock->UnlockCosts);
  // A price of 0 is shown as the localized word instead of an amount, and any balance from 0 up
  // passes the test for BtnHire.
  const std::string price = unlock->UnlockCosts == 0 ? LocalizationUtil::GetLocalValue("FREE")
                                                     : framework::StringUtil::FormatMoney(unlock->UnlockCosts, 1);
  SetLabel(LockChild("BtnHire/CashText"), price);
  SetLabel(LockChild("BtnHireHide/CashText"), price);
  if (byAd) Models().Common().LogAdBtnShow(game::CommonModel::GetPlacementNameFromUnlockAsstId(id), 2);
}

// Reached from two sides: Init passes a preview that already exists, and InitPlayerDisplayGo hands
// over one that is made after its row. assistId must be set by then, since it selects the body.
void AssistantItem::SetDisplayGo(engine::GameObject* go) {
  if (!go) return;
  auto* display = go->GetComponent<RobotDisplayItem>();
  if (!display) return;
  // Must come before the texture is read below, because the first ShowId creates it and attaches
  // it to the camera.
  display->ShowId(assistId);
  engine::GameObject* icon = ChildOf(gameObject(), "IconBg/Icon");
  engine::GameObject* cam = ChildOf(go, "Camera");
  auto* raw = icon ? icon->GetComponent<engine::RawImage>() : nullptr;
  auto* camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
  if (raw && camera) raw->SetTexture(camera->targetTexture());
}

// Fills one attribute block from the level Init has just read. With a maximum of 5, level 4, a
// cost of 200 and a balance of 150, the ad button and the grey cash button appear, From takes the
// value of row 4 and To that of row 5. At level 5 the buttons give way to MaxText.
void AssistantItem::InitAssistant(engine::GameObject* block, AssistantAttribute attribute) {
  if (!block) return;
  auto& game = Models().Game();
  const int32_t attr = game::ToInt(attribute);
  const int32_t max = game.GetAssitantAttrMaxLevel(assistId, attr);
  const int32_t level = LevelOf(robotProperty, attribute);
  const config::AssistantUpgradeConfigItem* current =
      config::ConfigManager::Instance().GetRobotConfig(assistId, attr, level);
  const bool belowMax = level < max;
  // At the maximum level no price is needed, so a missing row is reported only below it.
  if (belowMax && !current)
    engine::Log::Error("AssistantItem: no upgrade row for assistant {} attribute {} level {}", assistId, attr, level);
  // The row of the current level carries the price of leaving that level. The fallback of 0
  // affects the display alone: CashUpgrade looks the row up again and returns when there is none.
  const int32_t cost = current ? current->UpgradeCosts : 0;
  const int64_t money = Models().Currency().Money;
  Show(ChildOf(block, "BtnAD"), belowMax);
  Show(ChildOf(block, "BtnCash"), belowMax && money >= cost);
  Show(ChildOf(block, "BtnCashGray"), belowMax && money < cost);
  Show(ChildOf(block, "Layout/MaxText"), !belowMax);
  Show(ChildOf(block, "Layout/From"), belowMax);
  Show(ChildOf(block, "Layout/LevelText"), belowMax);
  const std::string price = framework::StringUtil::FormatMoney(cost, 1);
  SetLabel(ChildOf(block, "BtnCash/Text"), price);
  SetLabel(ChildOf(block, "BtnCashGray/Text"), price);
  if (!belowMax) return;
  SetLabel(ChildOf(block, "Layout/NameText"),
           LocalizationUtil::GetLocalValue(attribute == AssistantAttribute::Speed ? "Assistant_Speed"
                                                                                  : "Assistant_Capacity"));
  SetLabel(ChildOf(block, "Layout/LevelText"), LocalizationUtil::GetLocalValue("Lvl", std::to_string(level)));
  if (current) SetLabel(ChildOf(block, "Layout/From"), AttrValueText(current->Value));
  if (const auto* next = config::ConfigManager::Instance().GetRobotConfig(assistId, attr, level + 1))
    SetLabel(ChildOf(block, "Layout/From/To"), AttrValueText(next->Value));
  Models().Common().LogAdBtnShow(UpgradePlacement(assistId, attribute), 2);
}

// The listeners capture the row and not an id, so a click acts on whichever assistant Init
// assigned last, and a reused row needs no new wiring.
void AssistantItem::OnItemInit() {
  auto listen = [this](engine::GameObject* go, void (AssistantItem::*action)()) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::Button>())
      button->onClick().AddListener(this, [this, action] { (this->*action)(); });
  };
  // BtnHireHide and the BtnCashGray buttons get no listener here; they stand in for the active
  // button while the balance is too low.
  listen(LockChild("BtnHire"), &AssistantItem::OnClickUnlockCashBtn);
  listen(LockChild("BtnAD"), &AssistantItem::OnClickUnlockAd);
  listen(UnlockChild("Buff1/BtnAD"), &AssistantItem::OnClickAdUpgradeBtn1);
  listen(UnlockChild("Buff1/BtnCash"), &AssistantItem::OnClickCashUpgradeBtn1);
  listen(UnlockChild("Buff2/BtnAD"), &AssistantItem::OnClickAdUpgradeBtn2);
  listen(UnlockChild("Buff2/BtnCash"), &AssistantItem::OnClickCashUpgradeBtn2);
}

void AssistantItem::OnClickUnlockCashBtn() {
  auto& models = Models();
  // A hired assistant is never paid for again.
  if (models.Game().GetAssitantProperty(assistId).unlock) return;
  const config::AssistantUnlockConfigItem* unlock =
      config::ConfigManager::Instance().GetAssistantUnlockConfigItem(assistId);
  // Price and balance are checked at the click, because the balance may have changed since the row
  // was drawn.
  if (!unlock || !models.Currency().IsMoneyEnough(unlock->UnlockCosts)) return;
  const int32_t price = unlock->UnlockCosts;
  // The money goes first, and the hire starts only if the deduction succeeded.
  if (!models.Currency().MinusMoney(price, 33, true)) return;
  models.Game().UnlockAssistant(assistId, 0, price).Forget("hire assistant " + std::to_string(assistId));
}

void AssistantItem::OnClickUnlockAd() {
  if (Models().Game().GetAssitantProperty(assistId).unlock) return;
  // The reward callback can run long after the click, when this row may be gone or show another
  // assistant. It therefore holds a copy of the id and never touches the row.
  const int32_t id = assistId;
  PlayRewardAd(game::CommonModel::GetPlacementNameFromUnlockAsstId(id), [id] {
    // Another request may have hired it meanwhile.
    if (Models().Game().GetAssitantProperty(id).unlock) return;
    Models().Game().UnlockAssistant(id, 1, 0).Forget("hire assistant " + std::to_string(id));
  });
}

void AssistantItem::CashUpgrade(AssistantAttribute attribute) {
  auto& models = Models();
  game::GameModel& game = models.Game();
  const int32_t attr = game::ToInt(attribute);
  if (!game.CanUpgradeAssitantAttrLevel(assistId, attr)) return;
  // The level comes from GameModel and not from robotProperty, which dates from the last Init. A
  // click on a row not yet redrawn thus pays the price of the present level.
  const config::AssistantUpgradeConfigItem* current = config::ConfigManager::Instance().GetRobotConfig(
      assistId, attr, LevelOf(game.GetAssitantProperty(assistId), attribute));
  if (!current || !models.Currency().IsMoneyEnough(current->UpgradeCosts)) return;
  const int32_t price = current->UpgradeCosts;
  if (!models.Currency().MinusMoney(price, 34, true)) return;
  game.UpgradeAssitantAttrLevel(assistId, attr, 0, price);
}

void AssistantItem::AdUpgrade(AssistantAttribute attribute) {
  const int32_t attr = game::ToInt(attribute);
  if (!Models().Game().CanUpgradeAssitantAttrLevel(assistId, attr)) return;
  // Copied for the callback, as in OnClickUnlockAd, so the upgrade goes to the assistant whose
  // button was pressed.
  const int32_t id = assistId;
  PlayRewardAd(UpgradePlacement(id, attribute),
               [id, attr] { Models().Game().UpgradeAssitantAttrLevel(id, attr, 1, 0); });
}

void AssistantItem::OnClickCashUpgradeBtn1() { CashUpgrade(AssistantAttribute::Capacity); }
void AssistantItem::OnClickCashUpgradeBtn2() { CashUpgrade(AssistantAttribute::Speed); }
void AssistantItem::OnClickAdUpgradeBtn1() { AdUpgrade(AssistantAttribute::Capacity); }
void AssistantItem::OnClickAdUpgradeBtn2() { AdUpgrade(AssistantAttribute::Speed); }

// ---- Screen ----------------------------------------------------------------------------------

void AssistantView::RegisterFields(engine::FieldRegistry<AssistantView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &AssistantView::_closeBtn).Field("_loopList", &AssistantView::_loopList);
}

void AssistantView::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // The test of closeListener_ keeps a second showing of the view from adding a second handler,
  // which would run the close action twice.
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  if (engine::LoopListView* list = _loopList.Get()) {
    // The list keeps this callback, so it holds a Ref that is checked on each call, and a request
    // after the view has gone yields no row.
    const engine::Ref<AssistantView> self(this);
    list->InitListView(static_cast<int>(config::ConfigManager::Instance().AssistantUnlockConfig.size()),
                       [self](engine::LoopListView& l, int index) -> engine::LoopListViewItem* {
                         AssistantView* view = self.Get();
                         return view ? view->OnGetItemByIndex(l, index) : nullptr;
                       });
  }
  // Not awaited, so the rows can appear at once and receive their previews when the template has
  // loaded.
  InitPlayerDisplayGo().Forget("AssistantView.InitPlayerDisplayGo");
}

engine::LoopListViewItem* AssistantView::OnGetItemByIndex(engine::LoopListView& list, int index) {
  const auto& table = config::ConfigManager::Instance().AssistantUnlockConfig;
  // An index outside the table yields no row; this also protects the unchecked table access below.
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  engine::LoopListViewItem* row = list.NewListViewItem("AssistantItem");
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<AssistantItem>()) {
    // While the previews are loading the list is shorter than the table, and the row starts with
    // null.
    engine::GameObject* display =
        static_cast<size_t>(index) < displayGoList.size() ? displayGoList[static_cast<size_t>(index)].Get() : nullptr;
    item->Init(table[static_cast<size_t>(index)].AssistantID, display);
    const engine::Ref<AssistantItem> ref(item);
    // Row objects come through here again on reuse, so each is recorded once. WaitFirstRow takes
    // the first entry as the sign that the guide has something to point at.
    if (std::find(items.begin(), items.end(), ref) == items.end()) items.push_back(ref);
  }
  return row;
}

engine::Task<> AssistantView::InitPlayerDisplayGo() {
  // Taken before the wait, since this may no longer exist afterwards; from then on members are
  // reached through view.
  const engine::Ref<AssistantView> self(this);
  const engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(kDisplayTemplate);
  // The office may have closed while the template loaded: then nothing is made for it.
  AssistantView* view = self.Get();
  if (!view) co_return;
  const auto* tmpl = handle.isLoaded() ? handle.As<engine::TemplateAsset>() : nullptr;
  if (!tmpl) {
    engine::Log::Error("AssistantView: the preview template '{}' is not there", kDisplayTemplate);
    co_return;
  }
  engine::Scene* scene = engine::Scene::Active();
  engine::GameObject* parent = scene ? scene->Find(kPreviewParent) : nullptr;
  if (!parent) {
    engine::Log::Error("AssistantView: no scene object '{}' for the previews", kPreviewParent);
    co_return;
  }
  const size_t rows = config::ConfigManager::Instance().AssistantUnlockConfig.size();
  engine::LoopListView* list = view->_loopList.Get();
  // Nothing in the loop waits, so the view checked above remains valid until the last preview is
  // placed.
  for (size_t i = 0; i < rows; ++i) {
    engine::GameObject* go = tmpl->value().Instantiate(*scene, parent->transform());
    if (!go) continue;
    go->transform()->SetPosition(DisplayPosition(static_cast<int>(i)));
    // A preview belongs to the row of its item index, wherever that row is on screen.
    engine::LoopListViewItem* row = list ? list->GetShownItemByItemIndex(static_cast<int>(i)) : nullptr;
    if (auto* item = row ? row->GetComponent<AssistantItem>() : nullptr) item->SetDisplayGo(go);
    view->displayGoList.emplace_back(go);
  }
}

// Each name added here needs a branch in HandleMessage, which ignores names it does not know.
std::vector<std::string>& AssistantView::AddMessage() {
  messageList.emplace_back(framework::GameEvent::UPGRADE_ATTR);
  return messageList;
}

void AssistantView::HandleMessage(const framework::MessageBody& message) {
  if (message.name != framework::GameEvent::UPGRADE_ATTR) return;
  // The click handlers redraw nothing themselves; levels, prices and buttons catch up through this
  // refresh.
  if (engine::LoopListView* list = _loopList.Get()) list->RefreshAllShownItem();
}

void AssistantView::OnStartAnimComplete() {
  ViewBase::OnStartAnimComplete();
  StartRoutine(WaitFirstRow());
}

engine::Task<> AssistantView::WaitFirstRow() {
  while (items.empty()) co_await engine::Delay(0.1);
  CheckGuide();
}

// The previews hang under a scene object and not under the view, so they would remain in the scene
// if they were not destroyed here. Each may already have gone, hence the tests of both the Ref and
// its scene.
void AssistantView::OnViewDestroy() {
  for (const engine::Ref<engine::GameObject>& ref : displayGoList)
    if (engine::GameObject* go = ref.Get(); go && go->scene()) go->scene()->Destroy(go);
  displayGoList.clear();
}

// k goes to GetShownItemByIndex, a different lookup from the GetShownItemByItemIndex that matches
// previews to rows; a table index does not belong here.
AssistantItem* AssistantView::ShownRow(int k) const {
  engine::LoopListView* list = _loopList.Get();
  engine::LoopListViewItem* row = list ? list->GetShownItemByIndex(k) : nullptr;
  return row ? row->GetComponent<AssistantItem>() : nullptr;
}

// Step 10016 clears the board's guide line and arrows, becomes 10017 and is handled at once by a
// second call; since the new step is stored first, the recursion goes one level deep. Step 10017
// points at the hire button of the first row or, if that assistant is already hired, moves on to
// 10018. Other steps do nothing.
void AssistantView::CheckGuide() {
  auto& models = Models();
  game::GameModel& game = models.Game();
  const int32_t step = models.Storage().guideSubStep();
  if (step == 10016) {
    if (game::GameBoard* board = game.gameBoard.Get(); board && board->GuideCtrl) {
      board->GuideCtrl->HideGuideLine();
      board->GuideCtrl->HideAllArrows();
    }
    models.Storage().SetguideSubStep(10017);
    CheckGuide();
    return;
  }
  if (step != 10017) return;
  AssistantItem* first = ShownRow(0);
  if (!first) return;
  engine::GameObject* lock = first->_lockObj.Get();
  if (lock && lock->activeSelf()) {
    if (_closeBtn) _closeBtn->gameObject()->SetActive(false);
    engine::GameObject* hire = first->LockChild("BtnHire");
    game::UIGuideCtrl* guide = game.uiGuideCtrl.Get();
    if (!hire || !guide) return;
    // ShowGuide and the later StopGuide must be given the same transform, so the callback carries
    // this Ref along.
    const engine::Ref<engine::Transform> button(hire->transform());
    guide->ShowGuide(button, engine::Ref<engine::Transform>(transform()), game::GuideFingerType::RightDown, false,
                     [button] { CompleteHireStep(button).Forget("assistant office step 10017"); }, {0.0f, 0.0f});
    return;
  }
  // The lock panel is off or absent, so there is nothing to hire in the first row; the step is
  // passed over and the board carries on with the guide.
  models.Storage().SetguideSubStep(10018);
  if (game::GameBoard* board = game.gameBoard.Get()) board->CheckGuide(true);
}

}  // namespace game::screens
