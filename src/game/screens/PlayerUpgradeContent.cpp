/*
 * Fills the two profile tabs and the upgrade rows from the shared game models. Each tab builds its
 * contents once in Show; later calls only activate it. A click on a star button pays and raises
 * the attribute in the model without redrawing the row itself. PlayerUpgradeContent redraws its
 * parts when one of the messages named in AddMessage arrives. The skin tab uses no messages: a
 * swatch click writes the colour index to the player model and then resizes the swatches directly.
 */
#include "game/screens/PlayerUpgradeContent.h"

#include <array>
#include <optional>
#include <string>

#include "config/ConfigManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/template/Template.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/Utf.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/screens/AttrValueText.h"
#include "game/screens/PreviewLoader.h"
#include "game/screens/UIImages.h"
#include "game/world/WorkerSkin.h"
#include "localization/LocalizationUtil.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"

namespace game::screens {

namespace {

// Serves as the table size, the list length and the highest attribute type Init has a name and
// icon for, so a new attribute needs a table row as well as a higher count.
constexpr int kRows = 6;
constexpr int32_t kStarReason = 36;

// The getter is a member pointer, so one Init serves every attribute. It may return no value, and
// the description then keeps its earlier text.
struct AccountRow {
  const char* nameKey;
  const char* icon;
  std::optional<float> (game::GameModel::*value)();
};

// Row i shows account attribute i + 1.
constexpr std::array<AccountRow, kRows> kAccountRows{{
    {"Stars_PlayerSpeed", "Icon_ico_upgrade1", &game::GameModel::GetPlayerSpeedV},
    {"Stars_PlayerCapacity", "Icon_ico_upgrade5", &game::GameModel::GetPlayerCapacityV},
    {"Stars_VehicleSpeed", "Icon_ico_upgrade2", &game::GameModel::GetCarSpeedV},
    {"Stars_VehicleDamage", "Icon_ico_upgrade8", &game::GameModel::GetCarDrillAttackV},
    {"Stars_VehicleRadius", "Icon_ico_upgrade4", &game::GameModel::GetCarCollectRangeV},
    {"Stars_VehicleCrystalDamage", "Icon_ico_upgrade3", &game::GameModel::GetCarCrystalAttackV},
}};

// A null parent, a missing child or a child without a Text component leaves everything as it was.
void SetChildText(const engine::Transform* parent, const std::string& text) {
  const engine::Transform* child = parent ? parent->Find("Text") : nullptr;
  if (auto* label = child ? child->GetComponent<engine::Text>() : nullptr) label->SetText(text);
}

// The layout has no layout group of its own: swatches stand in rows of three, centred, one
// swatch size and a gap apart.
void PlaceSwatch(engine::GameObject& swatch, int index) {
  auto* rect = swatch.GetComponent<engine::RectTransform>();
  if (!rect) return;
  const float pitch = rect->sizeDelta().x + 30.0f;
  const int column = index % 3, row = index / 3;
  // For a swatch 70 wide the pitch is 100: index 0 lands at (-100, 50) and index 4 at (0, -50).
  // Two rows therefore stand evenly above and below the centre.
  rect->SetAnchoredPosition({static_cast<float>(column - 1) * pitch, pitch * 0.5f - static_cast<float>(row) * pitch});
}

}  // namespace

// ---- Row ------------------------------------------------------------------------------------------

void PlayerUpgradeItem::RegisterFields(engine::FieldRegistry<PlayerUpgradeItem>& f) {
  f.Field("_icon", &PlayerUpgradeItem::_icon)
      .Field("_starBtn", &PlayerUpgradeItem::_starBtn)
      .Field("_nameText", &PlayerUpgradeItem::_nameText)
      .Field("_desText", &PlayerUpgradeItem::_desText)
      .Field("_levelText", &PlayerUpgradeItem::_levelText)
      .Field("_maxGo", &PlayerUpgradeItem::_maxGo)
      .Field("_starGrayGo", &PlayerUpgradeItem::_starGrayGo);
}

void PlayerUpgradeItem::OnItemInit() {
  if (_starBtn && !starListener_) starListener_ = _starBtn->onClick().AddListener(this, [this] { OnClickStarBtn(); });
}

void PlayerUpgradeItem::Init(int32_t type) {
  attrType = type;
  auto& game = game::Models().Game();
  auto& tables = config::ConfigManager::Instance();
  // A level below 1 counts as 1, both for the table lookups and for the level shown.
  const int32_t level = std::max(1, game.GetAccountAttrLevel(type));
  const int32_t max = game.GetAccountAttrMaxLevel(type);
  const config::AccountUpgradeConfigItem* row = tables.GetAccountUpgradeConfigItem(type, level);
  // Without a table row the price is 0. At the maximum level that price stays out of sight,
  // because both price objects are switched off below.
  cost = row ? row->StarsCosts : 0;
  // Guards the index type - 1. A type outside 1 to 6 gets no name, icon or description here, but
  // the level and price part still runs.
  if (type >= 1 && type <= kRows) {
    const AccountRow& shown = kAccountRows[static_cast<size_t>(type - 1)];
    if (_nameText) _nameText->SetText(localization::LocalizationUtil::GetLocalValue(shown.nameKey));
    // The load is not awaited, so the rest of the row is filled while the icon is still on its
    // way.
    InitIcon(shown.icon).Forget("PlayerUpgradeItem.InitIcon");
    const bool below = level < max;
    if (below && _desText) {
      const config::AccountUpgradeConfigItem* next = tables.GetAccountUpgradeConfigItem(type, level + 1);
      const std::optional<float> value = (game.*shown.value)();
      if (next && value) {
        const double now = static_cast<double>(*value);
        // IncreaseValue is a step on top of the present value, not a total: a value of 5 and a
        // next step of 0.5 give the pair 5 and 5.5.
        _desText->SetText(localization::LocalizationUtil::GetLocalValue("From", AttrValueText(now),
                                                                        AttrValueText(next->IncreaseValue + now)));
      }
    }
  }
  if (_levelText) _levelText->SetText(localization::LocalizationUtil::GetLocalValue("Lvl", std::to_string(level)));
  const bool below = level < max;
  const bool enough = game::Models().Currency().Star >= cost;
  // One of three objects shows: the maximum mark once the level reaches max, otherwise the buy
  // button when the stars cover the cost, otherwise the grey price. At level 3 of 5 with a cost of
  // 4 and 3 stars, the grey price shows.
  if (_maxGo) _maxGo->SetActive(!below);
  if (_desText) _desText->gameObject()->SetActive(below);
  if (_levelText) _levelText->gameObject()->SetActive(below);
  if (_starGrayGo) _starGrayGo->SetActive(below && !enough);
  if (_starBtn) _starBtn->gameObject()->SetActive(below && enough);
  const std::string price = std::to_string(cost);
  if (_starBtn) SetChildText(_starBtn->transform(), price);
  if (_starGrayGo) SetChildText(_starGrayGo->transform(), price);
}

// The name is taken by value, so the coroutine owns it for as long as the load lasts.
engine::Task<> PlayerUpgradeItem::InitIcon(std::string name) { co_await LoadImageInto(_icon, std::move(name), false); }

void PlayerUpgradeItem::OnClickStarBtn() {
  auto& currency = game::Models().Currency();
  auto& game = game::Models().Game();
  // Tested against the live balance, which may have changed since Init chose the button.
  if (currency.Star < cost) return;
  // Nothing is taken for a rise the model would refuse.
  if (!game.CanUpgradeAccountAttrLevel(attrType)) return;
  // Read before the upgrade, because the log needs the old level.
  const int32_t before = game.GetAccountAttrLevel(attrType);
  // Payment comes first: when MinusStar refuses, the level is not raised and nothing is logged.
  if (!currency.MinusStar(cost, kStarReason)) return;
  game.UpgradeAccountAttrLevel(attrType);
  platform::LogMgr::Instance().AddLog("upgrade", platform::StringDictionary{{"type", "upgrade"},
                                                                            {"ability", std::to_string(attrType)},
                                                                            {"before_lv", std::to_string(before)},
                                                                            {"after_lv", std::to_string(before + 1)}});
}

// ---- Upgrade tab ----------------------------------------------------------------------------------

void PlayerUpgradeContent::RegisterFields(engine::FieldRegistry<PlayerUpgradeContent>& f) {
  f.Field("_inputField", &PlayerUpgradeContent::_inputField)
      .Field("_starText", &PlayerUpgradeContent::_starText)
      .Field("_expText", &PlayerUpgradeContent::_expText)
      .Field("_levelText", &PlayerUpgradeContent::_levelText)
      .Field("_levelSlider", &PlayerUpgradeContent::_levelSlider)
      .Field("_rawImage", &PlayerUpgradeContent::_rawImage)
      .Field("_loopListView", &PlayerUpgradeContent::_loopListView);
}

std::string PlayerUpgradeContent::FallbackName(const std::string& uid) {
  // Six characters, not six bytes: an id is cut between code points only.
  size_t pos = 0;
  // DecodeNext moves pos past one code point, so pos ends as a byte offset for substr. Six
  // two-byte letters give 12; a three-letter ASCII id ends the loop early at 3.
  for (int i = 0; i < 6 && pos < uid.size(); ++i) framework::Utf::DecodeNext(uid, pos);
  return "User_" + uid.substr(0, pos);
}

void PlayerUpgradeContent::Show() {
  // Later calls do not read the models again; HandleMessage keeps stars, level and rows current
  // after the first build.
  if (!isInit) {
    isInit = true;
    if (_loopListView)
      _loopListView->InitListView(
          kRows, [this](engine::LoopListView& list, int index) { return OnGetItemByIndex(list, index); });
    UpdateStarNum();
    UpdateLevel();
    if (_inputField) {
      const std::string& name = game::Models().Player().PlayerName;
      // The fallback is only shown; it is stored once the player edits the field.
      _inputField->SetText(name.empty() ? FallbackName(platform::PlatformHelper::Platform().Uid()) : name);
      // Added after the text is set, so filling the field above cannot store the fallback as the
      // player's name.
      endEditListener_ = _inputField->onEndEdit().AddListener(
          this, [](const std::string& text) { game::Models().Player().SetPlayerName(text); });
    }
  }
  gameObject()->SetActive(true);
}

void PlayerUpgradeContent::UpdateStarNum() {
  if (_starText) _starText->SetText(std::to_string(game::Models().Currency().Star));
}

void PlayerUpgradeContent::UpdateLevel() {
  const game::PlayerModel& player = game::Models().Player();
  const config::AccountLevelConfigItem* row = config::ConfigManager::Instance().GetAccountLevelConfigItem(player.Level);
  // No table row means a total of 0. With 30 experience and a total of 120 the text reads 30/120
  // and the bar fills to 0.25; with a total of 0 the text reads 30/0.
  const int32_t total = row ? row->TotalExp : 0;
  if (_expText) _expText->SetText(std::to_string(player.Exp) + "/" + std::to_string(total));
  if (_levelText) _levelText->SetText(std::to_string(player.Level));
  // A level without a threshold shows an empty bar rather than divide by zero.
  if (_levelSlider)
    _levelSlider->SetFillAmount(total > 0 ? static_cast<float>(player.Exp) / static_cast<float>(total) : 0.0f);
}

void PlayerUpgradeContent::SetDisplayGo(engine::GameObject& go) {
  // Only the texture is taken and no handle to the object is kept. A preview without a camera
  // passes null on to the image.
  if (_rawImage) _rawImage->SetTexture(PreviewTexture(go));
}

engine::LoopListViewItem* PlayerUpgradeContent::OnGetItemByIndex(engine::LoopListView& list, int index) {
  if (index < 0 || index >= kRows) return nullptr;
  engine::LoopListViewItem* row = list.NewListViewItem("PlayerUpgradeItem");
  if (!row) return nullptr;
  // List indexes start at 0 and attribute types at 1, so index 0 shows attribute 1 and index 5
  // shows attribute 6.
  if (auto* item = row->GetComponent<PlayerUpgradeItem>()) item->Init(index + 1);
  return row;
}

// These names must match the branches of HandleMessage letter for letter, and a new branch there
// needs its name added here.
std::vector<std::string>& PlayerUpgradeContent::AddMessage() {
  messageList.emplace_back("upgrade_attr");
  messageList.emplace_back("start_num_change");
  messageList.emplace_back("player_exp_change");
  return messageList;
}

void PlayerUpgradeContent::HandleMessage(const framework::MessageBody& message) {
  if (message.name == "upgrade_attr") {
    if (_loopListView) _loopListView->RefreshAllShownItem();
  } else if (message.name == "start_num_change") {
    UpdateStarNum();
  } else if (message.name == "player_exp_change") {
    UpdateLevel();
  }
}

// ---- Skin tab -------------------------------------------------------------------------------------

void PlayerSkinContent::RegisterFields(engine::FieldRegistry<PlayerSkinContent>& f) {
  f.Field("_rawImage", &PlayerSkinContent::_rawImage).Field("_layout", &PlayerSkinContent::_layout);
}

void PlayerSkinContent::Show() {
  // Without a template child isInit stays false, so this call only activates the tab and the next
  // one tries to build again.
  if (!isInit && _layout && _layout->childCount() > 0) {
    isInit = true;
    engine::GameObject& swatchTemplate = *_layout->GetChild(0)->gameObject();
    const auto& colours = game::PlayerModel::colorList;
    for (size_t i = 0; i < colours.size(); ++i) {
      // The template itself is swatch 0 and the others are cloned from it, so six colours need
      // five clones.
      engine::GameObject* swatch = &swatchTemplate;
      if (i > 0) {
        swatch = engine::Instantiate(swatchTemplate, _layout.Get());
        swatch->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
      }
      PlaceSwatch(*swatch, static_cast<int>(i));
      if (engine::Transform* colour = swatch->transform()->Find("Color")) {
        if (auto* image = colour->GetComponent<engine::Image>()) image->SetColor(game::ToColor(colours[i]));
      }
      if (auto* button = swatch->GetComponent<engine::Button>()) {
        const auto index = static_cast<int32_t>(i);
        // The handler tests this reference after the colour is stored: the choice is kept even
        // when the tab is gone by then, and only the resize needs the tab.
        const engine::Ref<PlayerSkinContent> self(this);
        button->onClick().AddListener(this, [self, index] {
          game::Models().Player().ChangeColorIdx(index);
          if (self) self->UpdateLayoutItem();
        });
      }
      UpdateLayoutItem();
    }
  }
  gameObject()->SetActive(true);
}

void PlayerSkinContent::UpdateLayoutItem() {
  if (!_layout) return;
  const int32_t chosen = game::Models().Player().ColorIdx;
  // The child position is compared with the colour index directly, so the children must stay in
  // the order of colorList. An index that matches no child leaves every picture at the smaller
  // size.
  for (int k = 0; k < _layout->childCount(); ++k) {
    engine::Transform* swatch = _layout->GetChild(k);
    if (swatch->childCount() == 0) continue;
    // The size goes to the swatch's first child and not to the swatch, so the spacing that
    // PlaceSwatch took from the swatch's own width is unaffected.
    auto* rect = swatch->GetChild(0)->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const float side = k == chosen ? 56.0f : 48.0f;
    rect->SetSizeDelta({side, side});
  }
}

void PlayerSkinContent::SetDisplayGo(engine::GameObject& go) {
  if (_rawImage) _rawImage->SetTexture(PreviewTexture(go));
}

}  // namespace game::screens
