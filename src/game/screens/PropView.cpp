/*
 * Presents one booster with its texts, its duration and an animated 3D model, and offers it for a
 * reward ad. OnShowView reads the type from the view data, fills the texts at once and starts the
 * preview load, which puts its texture into the image when it ends. The callback given to
 * PlayRewardAd uses the prop and then closes the view through the close button's handler.
 * OnViewDestroy removes the preview.
 */
#include "game/screens/PropView.h"

#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "engine/tween/TweenManager.h"
#include "framework/time/TimeUtil.h"
#include "game/models/CommonModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/PreviewLoader.h"
#include "game/screens/RewardAd.h"
#include "game/screens/ViewParams.h"
#include "localization/LocalizationUtil.h"
#include "platform/LogMgr.h"

namespace game::screens {

namespace {
// The display template's children are looked up as Prop1 to Prop11, so a further prop needs a
// higher count here to be switched on and off.
constexpr int kPropTypes = 11;
}  // namespace

void LogBoosterOver(game::PropType type, const char* op) {
  platform::LogMgr::Instance().AddLog(
      "booster",
      platform::StringDictionary{{"type", "over"}, {"booster_id", std::to_string(game::ToInt(type))}, {"op", op}});
}

void PropDisplayItem::RegisterFields(engine::FieldRegistry<PropDisplayItem>& f) {
  f.Field("propTrans", &PropDisplayItem::propTrans);
}

void PropDisplayItem::ShowType(game::PropType type) {
  const int32_t shown = game::ToInt(type);
  // For type 4, Prop4 is switched on and the others off; a number without a child is passed over.
  for (int i = 1; i <= kPropTypes; ++i) {
    if (engine::Transform* child = transform()->Find("Prop" + std::to_string(i)))
      child->gameObject()->SetActive(i == shown);
  }
  propTrans = transform()->Find("Prop" + std::to_string(shown));
  if (!propTrans) return;
  engine::Transform* model = propTrans->Find("model");
  if (!model) return;
  auto& tweens = engine::TweenManager::Get();
  tweens.LocalMoveY(model, 0.1f, 1.0f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  // Ends the turning loop of an earlier call, so two sequences do not rotate models at once.
  loopAnimSequence.Kill();
  loopAnimSequence = tweens.CreateSequence();
  loopAnimSequence.SetTarget(model);
  // One round takes 4 seconds, 3 at rest and 1 for a full turn, and repeats without end.
  loopAnimSequence.AppendInterval(3.0f);
  // Beyond360 makes the model go all the way round; by the shortest way, 360 degrees would be no
  // movement.
  loopAnimSequence.Append(tweens.LocalRotate(model, {0.0f, 360.0f, 0.0f}, 1.0f, engine::RotateMode::Beyond360)
                              .SetEase(engine::Ease::InOutQuad));
  loopAnimSequence.SetLoops(-1);
}

std::shared_ptr<const engine::Texture> PropDisplayItem::GetRenderTexture() const {
  return PreviewTexture(*gameObject());
}

void PropView::RegisterFields(engine::FieldRegistry<PropView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &PropView::_closeBtn)
      .Field("_desText", &PropView::_desText)
      .Field("_timeText", &PropView::_timeText)
      .Field("_nameText", &PropView::_nameText)
      .Field("_adBtn", &PropView::_adBtn)
      .Field("_propImage", &PropView::_propImage);
}

void PropView::OnShowView(const std::optional<framework::ViewContextData>& data) {
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickPropCloseBtn(); });
  if (_adBtn && !adListener_) adListener_ = _adBtn->onClick().AddListener(this, [this] { OnClickAdBtn(); });
  // Without a usable parameter the type becomes 0.
  _propType = static_cast<game::PropType>(ViewParamInt<game::PropType>(data, 0).value_or(0));
  const config::ItemConfigItem* item = config::ConfigManager::Instance().GetItemConfig(game::ToInt(_propType));
  if (item) {
    if (_nameText) _nameText->SetText(localization::LocalizationUtil::GetLocalValue(item->TitleText));
    if (_desText) _desText->SetText(localization::LocalizationUtil::GetLocalValue(item->ContentText));
  }
  InitPlayerDisplayGo().Forget("PropView.InitPlayerDisplayGo");
  if (_timeText) {
    const int32_t duration = item ? item->BuffDuration : 0;
    if (duration <= 0) {
      // A missing item row and a duration of 0 both lead here. Switching off the parent hides
      // whatever else stands beside the text.
      if (engine::Transform* parent = _timeText->transform()->parent()) parent->gameObject()->SetActive(false);
    } else {
      _timeText->SetText(localization::LocalizationUtil::GetLocalValue(
          "ItemText_Time", framework::TimeUtil::GetMSStrFromSeconds(static_cast<double>(duration))));
    }
  }
  game::Models().Common().LogAdBtnShow(game::CommonModel::GetPlacementNameFromPropType(game::ToInt(_propType)), 2);
}

engine::Task<> PropView::InitPlayerDisplayGo() {
  const engine::Ref<PropView> self(this);
  engine::Ref<engine::GameObject> go = co_await LoadPreview("Item_PropDisplay", self);
  // Empty also when the view was destroyed during the load, so past this test self can be used.
  if (!go) co_return;
  // A second opening's preview replaces the first.
  DestroyPreview(self->displayGo);
  self->displayGo = go;
  if (auto* display = go->GetComponent<PropDisplayItem>()) {
    display->ShowType(self->_propType);
    if (self->_propImage) self->_propImage->SetTexture(display->GetRenderTexture());
  }
}

void PropView::OnClickAdBtn() {
  // Copied for the callback, which uses the prop and logs even when the view has gone; only the
  // closing needs self.
  const game::PropType type = _propType;
  const engine::Ref<PropView> self(this);
  PlayRewardAd(game::CommonModel::GetPlacementNameFromPropType(game::ToInt(type)), [type, self] {
    game::Models().Game().UseProp(type);
    if (self) self->OnClickPropCloseBtn();
    LogBoosterOver(type, "0");
  });
}

void PropView::OnClickPropCloseBtn() {
  ViewBase::OnClickCloseBtn();
  LogBoosterOver(_propType, "1");
}

void PropView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  // The preview hangs under StartUp and not under this view, so it would stay in the scene without
  // this call.
  DestroyPreview(displayGo);
}

}  // namespace game::screens
