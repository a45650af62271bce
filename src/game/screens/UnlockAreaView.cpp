/*
 * Sells the next level of the vehicle's depth attribute for money or an advertisement. OnShowView
 * works out the price and decides which widgets show; the click handlers test the level limit
 * again, since it may be reached while the panel is open. The cash path takes the money first and
 * then raises the level, the advertisement path raises it from the reward callback, and both then
 * close the panel.
 */
#include "game/screens/UnlockAreaView.h"

#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/util/StringUtil.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/RewardAd.h"
#include "game/screens/ViewParams.h"
#include "localization/LocalizationUtil.h"

namespace game::screens {

namespace {
constexpr int32_t kDepth = game::ToInt(game::VehicleAttributeType::Depth);
constexpr int32_t kVehicle = game::ToInt(game::UpgradeType::Vehicle);
constexpr int32_t kAreaReason = 32;

// Used by the display and both purchases, so that they agree on when the depth is at its highest.
bool CanRise() { return game::Models().Game().CanUpgradeVehicleAttrLevel(kDepth); }
}  // namespace

void UnlockAreaView::RegisterFields(engine::FieldRegistry<UnlockAreaView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_adBtn", &UnlockAreaView::_adBtn)
      .Field("_cashBtn", &UnlockAreaView::_cashBtn)
      .Field("_closeBtn", &UnlockAreaView::_closeBtn)
      .Field("_areaText", &UnlockAreaView::_areaText)
      .Field("_costText", &UnlockAreaView::_costText)
      .Field("_grayBtn", &UnlockAreaView::_grayBtn)
      .Field("_maxGo", &UnlockAreaView::_maxGo);
}

void UnlockAreaView::OnShowView(const std::optional<framework::ViewContextData>& data) {
  // Only fills the text and takes no part in the price; without a value it is 0.
  area = ViewParamInt(data, 0).value_or(0);
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  if (_adBtn && !adListener_) adListener_ = _adBtn->onClick().AddListener(this, [this] { OnClickAdBtn(); });
  if (_cashBtn && !cashListener_) cashListener_ = _cashBtn->onClick().AddListener(this, [this] { OnClickCashBtn(); });

  // The price is the current level's row, whatever area number the zone passed.
  const int32_t level = game::Models().Game().GetVehicleAttrLevel(kDepth);
  const config::VehicleUpgradeConfigItem* row = config::ConfigManager::Instance().GetCarConfig(level, kDepth);
  cost = row ? row->UpgradeCosts : 0;
  const bool open = CanRise();
  // A missing row is an error only while the depth can still rise; at the highest level it is
  // accepted.
  if (!row && open) engine::Log::Error("UnlockAreaView: no vehicle upgrade row for depth level {}", level);

  if (_areaText)
    _areaText->SetText(localization::LocalizationUtil::GetLocalValue("AreaUI_Text2", std::to_string(area)));
  const std::string money = framework::StringUtil::FormatMoney(cost, 1);
  if (_costText) _costText->SetText(money);
  const bool short_ = !game::Models().Currency().IsMoneyEnough(cost);
  if (_grayBtn) {
    _grayBtn->SetActive(open && short_);
    if (engine::Transform* label = _grayBtn->transform()->Find("CostText"))
      if (auto* text = label->GetComponent<engine::Text>()) text->SetText(money);
  }
  // At the highest depth there is nothing to sell: no price and no advertisement.
  if (_cashBtn) _cashBtn->gameObject()->SetActive(open);
  if (_adBtn) _adBtn->gameObject()->SetActive(open);
  if (_maxGo) _maxGo->SetActive(!open);
}

void UnlockAreaView::OnClickCashBtn() {
  if (!CanRise()) return;
  auto& currency = game::Models().Currency();
  if (!currency.IsMoneyEnough(cost)) return;
  // The withdrawal can still be refused after the check above, so the level rises only when it
  // reports success.
  if (!currency.MinusMoney(cost, kAreaReason, true)) return;
  game::Models().Game().UpgradeAttrLevel(kVehicle, kDepth, 0, cost, 0);
  CloseView();
}

void UnlockAreaView::OnClickAdBtn() {
  if (!CanRise()) return;
  // The answer may come after the panel is gone. The Ref then tests false and the rise is still
  // granted.
  const engine::Ref<UnlockAreaView> self(this);
  PlayRewardAd("Unlock_Area", [self] {
    // Tested again, because the highest depth may have been reached between the click and the
    // reward.
    if (CanRise()) game::Models().Game().UpgradeAttrLevel(kVehicle, kDepth, 1, 0, 0);
    if (self) self->CloseView();
  });
}

}  // namespace game::screens
