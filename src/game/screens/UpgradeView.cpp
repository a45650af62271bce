/*
 * Shows the upgrades of one group, vehicle, player or converter, and sells them for money, an
 * advertisement or nothing. OnShowView fixes the group and the row count, the list asks
 * OnGetItemByIndex for its rows, and Init gives each row its price and buttons. Purchases go to
 * the game model, and the UPGRADE_ATTR message makes the list refresh its shown rows. After the
 * opening animation, once a row exists, CheckGuide runs the main guide steps and, for the vehicle,
 * the special ones. Guide progress lives in the storage model, so a step is recorded there before
 * the next check.
 */
#include "game/screens/UpgradeView.h"

#include <algorithm>
#include <any>
#include <array>
#include <string>

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/ui/UIManager.h"
#include "framework/util/StringUtil.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/screens/AttrValueText.h"
#include "game/screens/RewardAd.h"
#include "game/screens/UIImages.h"
#include "game/screens/ViewPath.h"
#include "game/world/BuildingItem.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "localization/LocalizationUtil.h"
#include "persistence/StorageModel.h"

namespace game::screens {

using game::Models;
using game::UpgradeType;
using localization::LocalizationUtil;

namespace {

/// What a row shows of one attribute.
struct AttributeLook {
  UpgradeType type;
  // Counts from 1 within its group, so the same number means different attributes in different
  // groups.
  int32_t attr;
  // A localization key, translated when the row is filled.
  const char* nameKey;
  const char* icon;
  /// The account attribute whose bonus is added to both values; 0 for none.
  int32_t accountBonus;
};

// Lookups need both group and number: attribute 1 is the vehicle's speed with account bonus 3, but
// also the player's speed with account bonus 1.
constexpr std::array<AttributeLook, 9> kLooks{{
    {UpgradeType::Vehicle, 1, "Vehicle_Speed", "Icon_ico_upgrade2", 3},
    {UpgradeType::Vehicle, 2, "Vehicle_Damage", "Icon_ico_upgrade8", 4},
    {UpgradeType::Vehicle, 3, "Vehicle_Radius", "Icon_ico_upgrade4", 5},
    {UpgradeType::Vehicle, 4, "Vehicle_Depth", "Icon_ico_upgrade9", 0},
    {UpgradeType::Vehicle, 5, "Vehicle_Crystal", "Icon_ico_upgrade3", 6},
    {UpgradeType::Player, 1, "Player_Speed", "Icon_ico_upgrade1", 1},
    {UpgradeType::Player, 2, "Player_Capacity", "Icon_ico_upgrade5", 2},
    {UpgradeType::Converter, 1, "Converter_Speed", "Icon_ico_upgrade11", 0},
    {UpgradeType::Converter, 2, "Converter_Capacity", "Icon_ico_upgrade11", 0},
}};

// Null for an attribute that is not in the table; Init then leaves name and icon as they are and
// adds no bonus.
const AttributeLook* LookOf(UpgradeType type, int32_t attr) {
  for (const AttributeLook& look : kLooks)
    if (look.type == type && look.attr == attr) return &look;
  return nullptr;
}

/// The cost and value of an attribute's table row at a level.
struct LevelRow {
  // The price of the step from this level to the next.
  int32_t cost;
  // The value at this level, before the account bonus.
  double value;
};

// Brings the three tables, each with its own row type, into one shape. A missing row and an
// unknown group both give nullopt, and the caller logs what it needs.
std::optional<LevelRow> RowAt(UpgradeType type, int32_t level, int32_t attr) {
  const auto& tables = config::ConfigManager::Instance();
  switch (type) {
    case UpgradeType::Vehicle:
      if (const auto* row = tables.GetCarConfig(level, attr)) return LevelRow{row->UpgradeCosts, row->Value};
      break;
    case UpgradeType::Player:
      if (const auto* row = tables.GetPlayerConfig(level, attr)) return LevelRow{row->UpgradeCosts, row->Value};
      break;
    case UpgradeType::Converter:
      if (const auto* row = tables.GetConverterConfigItem(level, attr)) return LevelRow{row->UpgradeCosts, row->Value};
      break;
    default: break;
  }
  return std::nullopt;
}

// The same number belongs to a different enum in each group, so the cast decides which attribute
// the placement is named after.
std::string Placement(UpgradeType type, int32_t attr) {
  switch (type) {
    case UpgradeType::Vehicle:
      return game::CommonModel::GetPlaceNameFromAttrType(static_cast<game::VehicleAttributeType>(attr), 0);
    case UpgradeType::Player:
      return game::CommonModel::GetPlaceNameFromAttrType(static_cast<game::PlayerAttribute>(attr), 0);
    case UpgradeType::Converter:
      return game::CommonModel::GetPlaceNameFromAttrType(static_cast<game::ConverterAttribute>(attr), 0);
    default: return "empty";
  }
}

/// The money reason of a cash upgrade of the group.
int32_t MoneyReason(UpgradeType type) {
  // The vehicle takes the default, 32, the same reason the area panel uses for its depth purchase.
  switch (type) {
    case UpgradeType::Player: return 35;
    case UpgradeType::Converter: return 37;
    default: return 32;
  }
}

// Accepts null, so callers can pass widgets and children that may not exist.
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
template <typename T>
void SetShown(const engine::Ref<T>& widget, bool shown) {
  if (T* w = widget.Get()) w->gameObject()->SetActive(shown);
}
template <typename T>
bool Shown(const engine::Ref<T>& widget) {
  // An unassigned widget counts as hidden.
  T* w = widget.Get();
  return w && w->gameObject()->activeSelf();
}

void SetChildText(engine::GameObject* parent, const std::string& value) {
  if (!parent) return;
  if (engine::Transform* t = parent->transform()->Find("Text"))
    if (auto* label = t->GetComponent<engine::Text>()) label->SetText(value);
}

// Openers may pass the enum or a plain int32_t. any_cast matches the exact type only, so both are
// tried. No data at all opens the vehicle list without a message; a parameter of another type does
// so with a logged error.
UpgradeType ReadType(const std::optional<framework::ViewContextData>& data) {
  if (!data) return UpgradeType::Vehicle;
  const std::any& p = data->parameters[0];
  if (const auto* type = std::any_cast<UpgradeType>(&p)) return *type;
  if (const auto* number = std::any_cast<int32_t>(&p)) return static_cast<UpgradeType>(*number);
  engine::Log::Error("UpgradeView: the opening parameter is not an UpgradeType");
  return UpgradeType::Vehicle;
}

const char* TitleKey(UpgradeType type) {
  switch (type) {
    case UpgradeType::Player: return "UPGRADE PLAYER";
    case UpgradeType::Converter: return "UPGRADE CONVERTER";
    default: return "UPGRADE TRACTOR";
  }
}

}  // namespace

// ---- Row -------------------------------------------------------------------------------------

void UpgradeItem::RegisterFields(engine::FieldRegistry<UpgradeItem>& f) {
  f.Field("_icon", &UpgradeItem::_icon)
      .Field("_adBtn", &UpgradeItem::_adBtn)
      .Field("_cashBtn", &UpgradeItem::_cashBtn)
      .Field("_freeBtn", &UpgradeItem::_freeBtn)
      .Field("_nameText", &UpgradeItem::_nameText)
      .Field("_desText", &UpgradeItem::_desText)
      .Field("_levelText", &UpgradeItem::_levelText)
      .Field("_maxGo", &UpgradeItem::_maxGo)
      .Field("_cashGrayGo", &UpgradeItem::_cashGrayGo);
}

// Read from the model on each call, so the row holds no copy that could go stale.
int32_t UpgradeItem::Level() const { return Models().Game().GetAttrLevel(game::ToInt(upgradeType), attrType, 0); }

int32_t UpgradeItem::MaxLevel() const { return Models().Game().levels.MaxLevel(upgradeType, attrType); }

// The cover that CheckMainStep lays over the free buttons the guide does not point at. Null when
// the button or its child "gray" is missing, which SetShown accepts.
engine::GameObject* UpgradeItem::FreeGray() const {
  engine::Button* free = _freeBtn.Get();
  engine::Transform* gray = free ? free->transform()->Find("gray") : nullptr;
  return gray ? gray->gameObject() : nullptr;
}

// Can run many times on one row, after purchases and for other attributes, so it sets the
// visibility of each button in both directions and does not rely on what an earlier fill left
// behind.
void UpgradeItem::Init(UpgradeType type, int32_t attr) {
  // Stored first, because Level and MaxLevel read both fields.
  upgradeType = type;
  attrType = attr;
  const int32_t level = Level();
  const int32_t max = MaxLevel();
  const std::optional<LevelRow> current = RowAt(type, level, attr);
  if (!current)
    engine::Log::Error("UpgradeItem: no upgrade row for group {} attribute {} level {}", game::ToInt(type), attr,
                       level);
  cost = current ? current->cost : 0;
  const AttributeLook* look = LookOf(type, attr);
  if (look) {
    if (_nameText) _nameText->SetText(LocalizationUtil::GetLocalValue(look->nameKey));
    InitIcon(look->icon).Forget("UpgradeItem.InitIcon");
  }
  const bool belowMax = level < max;
  // At the highest level there is no next row to compare with, so the text is skipped here and
  // hidden below.
  if (belowMax && current) {
    if (const std::optional<LevelRow> next = RowAt(type, level + 1, attr)) {
      // The account bonus is single precision, widened before it is added.
      const double bonus = look && look->accountBonus != 0
                               ? static_cast<double>(Models().Game().GetExtreProperty(look->accountBonus))
                               : 0.0;
      // The same bonus goes on both sides: values 1.5 and 2 with a bonus of 0.5 are shown as 2 and
      // 2.5.
      if (_desText)
        _desText->SetText(LocalizationUtil::GetLocalValue("From", AttrValueText(current->value + bonus),
                                                          AttrValueText(next->value + bonus)));
    } else {
      engine::Log::Error("UpgradeItem: no upgrade row for group {} attribute {} level {}", game::ToInt(type), attr,
                         level + 1);
    }
  }
  // Logged on each fill below the highest level, refreshes included.
  if (belowMax) Models().Common().LogAdBtnShow(Placement(type, attr), 2);
  if (_levelText) _levelText->SetText(LocalizationUtil::GetLocalValue("Lvl", std::to_string(level)));

  const int64_t money = Models().Currency().Money;
  SetShown(_maxGo, !belowMax);
  SetShown(_desText, belowMax);
  SetShown(_levelText, belowMax);
  SetShown(_adBtn, belowMax);
  // Below the highest level exactly one of the two cash buttons shows: at a price of 100, money of
  // 99 gives the grey one and money of 100 the live one. The comparison is made in 64 bits, as
  // Money is wider than the price.
  SetShown(_cashGrayGo.Get(), belowMax && money < static_cast<int64_t>(cost));
  SetShown(_cashBtn, belowMax && money >= static_cast<int64_t>(cost));
  const std::string price = framework::StringUtil::FormatMoney(cost, 1);
  SetChildText(_cashGrayGo.Get(), price);
  SetChildText(_cashBtn ? _cashBtn->gameObject() : nullptr, price);
  // Hidden first, since an earlier fill of this row may have shown it.
  SetShown(_freeBtn, false);
  // A free first step swaps the advertisement and cash buttons for the free one. They were
  // switched on above, because money of 0 already covers a price of 0; for the same reason the
  // grey button is already off.
  if (cost == 0 && level == 1) {
    SetShown(_adBtn, false);
    SetShown(_cashBtn, false);
    SetShown(_freeBtn, true);
  }
}

// Connected here and not in Init, which runs repeatedly and would stack listeners, so that one
// press would buy several times.
void UpgradeItem::OnItemInit() {
  if (_adBtn) _adBtn->onClick().AddListener(this, [this] { OnClickAdBtn(); });
  if (_cashBtn) _cashBtn->onClick().AddListener(this, [this] { OnClickCashBtn(); });
  if (_freeBtn) _freeBtn->onClick().AddListener(this, [this] { OnClickFreeBtn(); });
}

void UpgradeItem::OnClickCashBtn() {
  auto& models = Models();
  // Nothing is taken for a rise the model would refuse.
  if (!models.Game().levels.CanUpgrade(upgradeType, attrType)) return;
  // One price is checked, taken and reported, even if the row is filled again in between.
  const int32_t price = cost;
  if (!models.Currency().IsMoneyEnough(price)) return;
  // A refused withdrawal ends here, before the level rises.
  if (!models.Currency().MinusMoney(price, MoneyReason(upgradeType), true)) return;
  models.Game().UpgradeAttrLevel(game::ToInt(upgradeType), attrType, 0, price, 0);
}

void UpgradeItem::OnClickAdBtn() {
  if (!Models().Game().levels.CanUpgrade(upgradeType, attrType)) return;
  // Copied as plain numbers, because by the time the reward arrives the row may be gone or show
  // another attribute.
  const int32_t type = game::ToInt(upgradeType);
  const int32_t attr = attrType;
  PlayRewardAd(Placement(upgradeType, attrType),
               [type, attr] { Models().Game().UpgradeAttrLevel(type, attr, 1, 0, 0); });
}

void UpgradeItem::OnClickFreeBtn() {
  // No money is checked, because Init shows this button only for a price of 0 at level 1.
  if (!Models().Game().levels.CanUpgrade(upgradeType, attrType)) return;
  Models().Game().UpgradeAttrLevel(game::ToInt(upgradeType), attrType, 0, 0, 0);
}

// Leaves the image at its laid-out size, unlike the task row, which takes the picture's own size.
engine::Task<> UpgradeItem::InitIcon(std::string name) { co_await LoadImageInto(_icon, std::move(name), false); }

// ---- Screen ----------------------------------------------------------------------------------

void UpgradeView::RegisterFields(engine::FieldRegistry<UpgradeView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &UpgradeView::_closeBtn)
      .Field("_title", &UpgradeView::_title)
      .Field("_loopListView", &UpgradeView::_loopListView);
}

int32_t UpgradeView::RowCount(UpgradeType type) {
  switch (type) {
    // The fifth vehicle attribute, the crystal one, is listed only after its unlock.
    case UpgradeType::Vehicle: return Models().Storage().IsCrystalUnlock() ? 5 : 4;
    case UpgradeType::Player:
    case UpgradeType::Converter: return 2;
    default: return 0;
  }
}

void UpgradeView::OnShowView(const std::optional<framework::ViewContextData>& data) {
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  upgradeTyp = ReadType(data);
  // Group and count must be set before InitListView, as OnGetItemByIndex fills rows from the one
  // and checks indices against the other.
  maxCount = RowCount(upgradeTyp);
  if (_title) _title->SetText(LocalizationUtil::GetLocalValue(TitleKey(upgradeTyp)));
  if (engine::LoopListView* list = _loopListView.Get()) {
    // The list keeps the callback and may call it after the view is gone; it then gets no row.
    const engine::Ref<UpgradeView> self(this);
    list->InitListView(maxCount, [self](engine::LoopListView& l, int index) -> engine::LoopListViewItem* {
      UpgradeView* view = self.Get();
      return view ? view->OnGetItemByIndex(l, index) : nullptr;
    });
  }
}

engine::LoopListViewItem* UpgradeView::OnGetItemByIndex(engine::LoopListView& list, int index) {
  if (index < 0 || index >= maxCount) return nullptr;
  engine::LoopListViewItem* row = list.NewListViewItem("UpgradeItem");
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<UpgradeItem>()) {
    // Indices start at 0 and attributes at 1: index 3 of the vehicle list is attribute 4, the
    // depth.
    item->Init(upgradeTyp, index + 1);
    const engine::Ref<UpgradeItem> ref(item);
    // A row that the list hands out again is recorded once. The first entry also ends the wait in
    // WaitFirstRow.
    if (std::find(items.begin(), items.end(), ref) == items.end()) items.push_back(ref);
  }
  return row;
}

std::vector<std::string>& UpgradeView::AddMessage() {
  messageList.emplace_back(framework::GameEvent::UPGRADE_ATTR);
  return messageList;
}

void UpgradeView::HandleMessage(const framework::MessageBody& message) {
  if (message.name != framework::GameEvent::UPGRADE_ATTR) return;
  // All shown rows are refreshed, not just the upgraded one, because a purchase also changes which
  // other prices the money covers.
  if (engine::LoopListView* list = _loopListView.Get()) list->RefreshAllShownItem();
}

void UpgradeView::OnStartAnimComplete() {
  ViewBase::OnStartAnimComplete();
  // The guide needs a row to point at, and the end of the animation does not promise one.
  StartRoutine(WaitFirstRow());
}

// Polls with a short delay until OnGetItemByIndex has recorded a row; an empty list keeps it
// waiting.
engine::Task<> UpgradeView::WaitFirstRow() {
  while (items.empty()) co_await engine::Delay(0.1);
  CheckGuide();
}

// Null when the list is missing, has no such shown item, or the item carries no UpgradeItem.
UpgradeItem* UpgradeView::ShownRow(int k) const {
  engine::LoopListView* list = _loopListView.Get();
  engine::LoopListViewItem* row = list ? list->GetShownItemByIndex(k) : nullptr;
  return row ? row->GetComponent<UpgradeItem>() : nullptr;
}

void UpgradeView::CheckGuide() {
  // True means that the main step has closed the view, so the special steps must not run.
  if (CheckMainStep(Models().Storage().guideSubStep())) return;
  if (upgradeTyp == UpgradeType::Vehicle) CheckSpecialSteps();
}

// Steps 10009 to 10012 stand for rows 0 to 3: step 10011 gives k = 2, the vehicle's attribute 3.
// Other steps are left alone. The result is true only when the view was closed, not when a hand
// was put up.
bool UpgradeView::CheckMainStep(int32_t step) {
  if (step < 10009 || step > 10012) return false;
  auto& models = Models();
  game::GameModel& game = models.Game();
  const int k = step - 10009;
  if (step != 10009) game.LogGuideStart(step, 2);
  // Hidden during the guided steps, the last of which closes the view itself.
  SetShown(_closeBtn, false);
  UpgradeItem* target = ShownRow(k);
  // Only the last step is tested against the money. A depth row that is not shown is handled like
  // one that is too expensive, so the guide moves on either way.
  if (step == 10012 && (!target || !models.Currency().IsMoneyEnough(target->cost))) {
    // Too little money for the depth row: the step's experience, and on without a hand.
    if (const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(10012))
      models.Player().AddExp(row->Exp);
    game.LogGuideEnd(10012);
    // Stored before the board's check, so that the check already finds the new step.
    models.Storage().SetguideSubStep(10013);
    if (game::GameBoard* board = game.gameBoard.Get()) board->CheckGuide(true);
    framework::UIManager::Instance().CloseView(ViewId::UpgradeView);
    return true;
  }
  if (!target || !target->_freeBtn) return false;
  // Leaves only the target uncovered: in step 10010 row 1 is clear and rows 0, 2 and 3 are greyed.
  for (int j = 0; j < 4; ++j)
    if (UpgradeItem* row = ShownRow(j)) SetShown(row->FreeGray(), j != k);
  game::UIGuideCtrl* guide = game.uiGuideCtrl.Get();
  if (!guide) return false;
  const engine::Ref<engine::Transform> button(target->_freeBtn->transform());
  const engine::Ref<UpgradeView> self(this);
  std::function<void()> done;
  if (step < 10012) {
    // Moves the hand one row down: the end of 10009 stores 10010, and CheckGuide then points at
    // row 1. The new step must be stored first, because CheckGuide reads it from storage and would
    // otherwise repeat the old one.
    done = [step, button, self] {
      game::GameModel& g = Models().Game();
      g.LogGuideEnd(step);
      if (game::UIGuideCtrl* c = g.uiGuideCtrl.Get()) c->StopGuide(button);
      Models().Storage().SetguideSubStep(step + 1);
      if (UpgradeView* view = self.Get()) view->CheckGuide();
    };
  } else {
    // The last step hands over to the board instead of to another row. It needs no reference to
    // the view, since the close goes through the UIManager by id.
    done = [button] {
      auto& m = Models();
      game::GameModel& g = m.Game();
      g.LogGuideEnd(10012);
      if (game::UIGuideCtrl* c = g.uiGuideCtrl.Get()) c->StopGuide(button);
      if (const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(10012))
        m.Player().AddExp(row->Exp);
      m.Storage().SetguideSubStep(10013);
      if (game::GameBoard* board = g.gameBoard.Get()) board->CheckGuide(true);
      framework::UIManager::Instance().CloseView(ViewId::UpgradeView);
    };
  }
  guide->ShowGuide(button, engine::Ref<engine::Transform>(transform()), game::GuideFingerType::RightDown, true,
                   std::move(done), {0.0f, 0.0f});
  // False although the hand is up, because the view stays open.
  return false;
}

// Clears the hints on the map that led to this screen. The line is hidden even without the upgrade
// building; the arrow is addressed by the transform of the building's Finish state, so it needs
// the building.
void UpgradeView::HideWorldGuide() {
  game::GameBoard* board = Models().Game().gameBoard.Get();
  if (!board) return;
  game::GuideCtrl* world = board->GuideCtrl.Get();
  if (!world) return;
  world->HideGuideLine();
  if (game::BuildingItem* building = board->BuildCarUpgrade.Get())
    world->HideArrow(building->GetStateTransform(game::ToInt(game::BuildState::Finish)));
}

// Points a hand at the row's cash button. If the row, its live cash button or the guide controller
// is missing, the step is ended and recorded at once, so that it is not tried again and the steps
// after it can follow.
void UpgradeView::SpecialCashHand(int32_t step, int row) {
  game::GameModel& game = Models().Game();
  UpgradeItem* item = ShownRow(row);
  game::UIGuideCtrl* guide = game.uiGuideCtrl.Get();
  if (!item || !Shown(item->_cashBtn) || !guide) {
    game.LogGuideEnd(step);
    Models().Storage().addGuideSpecialStep(step);
    return;
  }
  const engine::Ref<engine::Transform> button(item->_cashBtn->transform());
  guide->ShowGuide(button, engine::Ref<engine::Transform>(transform()), game::GuideFingerType::RightDown, false,
                   [step, button] {
                     // Model and controller are fetched again, as the controller found above may
                     // be gone when the step ends.
                     game::GameModel& g = Models().Game();
                     g.LogGuideEnd(step);
                     if (game::UIGuideCtrl* c = g.uiGuideCtrl.Get()) c->StopGuide(button);
                     Models().Storage().addGuideSpecialStep(step);
                   },
                   {0.0f, 0.0f});
}

// Each branch needs the step before it recorded and its own step not yet, so one call enters at
// most one branch. Steps 18002 and 19004 need no press and check again at once: with 18001
// recorded, a single opening passes through 18002 and goes on to the hand of 18003.
void UpgradeView::CheckSpecialSteps() {
  auto& storage = Models().Storage();
  game::GameModel& game = Models().Game();
  if (storage.hasGuideSpecialStep(18001) && !storage.hasGuideSpecialStep(18002)) {
    game.LogGuideStart(18002, 2);
    HideWorldGuide();
    game.LogGuideEnd(18002);
    // Must be recorded before CheckGuide, which would otherwise enter this branch again without
    // end.
    storage.addGuideSpecialStep(18002);
    CheckGuide();
  } else if (storage.hasGuideSpecialStep(18002) && !storage.hasGuideSpecialStep(18003)) {
    game.LogGuideStart(18003, 2);
    // Row 1 is the vehicle's attribute 2, the damage.
    SpecialCashHand(18003, 1);
  } else if (storage.hasGuideSpecialStep(19003) && !storage.hasGuideSpecialStep(19004)) {
    game.LogGuideStart(19004, 2);
    game.LogGuideEnd(19004);
    storage.addGuideSpecialStep(19004);
    HideWorldGuide();
    CheckGuide();
  } else if (storage.hasGuideSpecialStep(19004) && !storage.hasGuideSpecialStep(19005)) {
    game.LogGuideStart(19005, 2);
    // Row 4 is attribute 5, the crystal one, which RowCount leaves out before its unlock; without
    // that row the step is recorded with no hand shown.
    SpecialCashHand(19005, 4);
  }
}

// ---- The close-only screen -------------------------------------------------------------------

void CarUpgradeView::RegisterFields(engine::FieldRegistry<CarUpgradeView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_close", &CarUpgradeView::btn_close);
}

void CarUpgradeView::OnViewAwake() {
  // Connected on awake, not on show, so no id check is needed here.
  if (btn_close) closeListener_ = btn_close->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
}

void CarUpgradeView::OnViewDestroy() {
  if (btn_close && closeListener_) btn_close->onClick().RemoveListener(closeListener_);
  // Reset so that a second call finds nothing to remove.
  closeListener_ = 0;
}

}  // namespace game::screens
