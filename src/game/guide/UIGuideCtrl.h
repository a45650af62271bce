#pragma once

#include <functional>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "framework/ui/ViewBase.h"

namespace game {

/// Which finger picture of the hand is shown.
enum class GuideFingerType : int32_t { RightDown = 1, LeftDown = 2, RightUp = 3, LeftUp = 4 };

/// The screen guide (the popup "GameGuide"): pulsing hands that point at buttons. Clicking a
/// pointed button runs the button's own actions, then the guide's completion action, then removes
/// the hand.
class UIGuideCtrl : public framework::ViewBase {
 public:
  struct GuideItem {
    engine::Ref<engine::Transform> targetUI;
    engine::Ref<engine::GameObject> handInstance;
    engine::Ref<engine::Button> targetButton;
    std::function<void()> onCompleteCallback;
    engine::UIEvent<>::ListenerId clickListener = 0;
  };

  /// The hand cloned per guide; children "rightDown", "leftDown", "rightUp", "leftUp".
  engine::Ref<engine::GameObject> hand;
  /// Half period of the hand's pulse, in seconds.
  float scaleDuration = 0.5f;
  /// At most one guide per target.
  std::unordered_map<engine::Ref<engine::Transform>, GuideItem> activeGuides;

  static void RegisterFields(engine::FieldRegistry<UIGuideCtrl>& f) {
    ViewBase::RegisterFields(f);
    f.Field("hand", &UIGuideCtrl::hand).Field("scaleDuration", &UIGuideCtrl::scaleDuration);
  }

  /// Publishes the guide in GameModel.uiGuideCtrl and hides the scene's own hand.
  void OnViewAwake() override;
  /// Show the first-move hint while "FirstOper" holds, hide it otherwise; arrives with the
  /// tutorial's screen guide.
  virtual void showFirstGuide() {}
  void OnViewDestroy() override { StopAllGuides(); }

  /// A hand on `targetUI` under `parent` (the guide itself when none); a new request on the same
  /// target replaces the old hand, its action and its listener. A target without a button gets a
  /// hand that only StopGuide removes.
  void ShowWeakGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent,
                     GuideFingerType fingerType, std::function<void()> onComplete, engine::Vector2 offset);
  /// A hand as ShowWeakGuide. A strong guide would also raise the blocking mask over the rest of
  /// the screen; this guide has no mask yet, so both kinds show the hand alone.
  void ShowGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent, GuideFingerType fingerType,
                 bool isStrong, std::function<void()> onComplete, engine::Vector2 offset);
  /// Remove the hand on `targetUI` with its click hook; nothing when it has none.
  void StopGuide(engine::Ref<engine::Transform> targetUI);
  void StopAllGuides();

 private:
  void OnTargetClicked(engine::Ref<engine::Transform> targetUI);
};

}  // namespace game
