#pragma once

#include <functional>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"
#include "framework/ui/ViewBase.h"

namespace game {

/// Which finger picture of the hand is shown.
enum class GuideFingerType : int32_t { RightDown = 1, LeftDown = 2, RightUp = 3, LeftUp = 4 };

/// The touch-blocking mask of a strong guide: a full-screen image that catches every touch outside
/// its target's rectangle and lets the ones inside through to the target.
class StrongGuideMask : public engine::Image {
 public:
  engine::Ref<engine::RectTransform> target;
  bool isStrongGuide = false;

  static void RegisterFields(engine::FieldRegistry<StrongGuideMask>& f) { Image::RegisterFields(f); }

  /// `target` = `targetRect`; the mask blocks only while it has one.
  void SetTarget(engine::Ref<engine::RectTransform> targetRect);
  /// True (the mask catches the touch) only outside the target's rectangle of a strong guide.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;
};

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
  /// The blocking mask of strong guides; optional.
  engine::Ref<StrongGuideMask> strongMask;
  /// The first-move hint.
  engine::Ref<engine::GameObject> firstGameGo;
  /// At most one guide per target.
  std::unordered_map<engine::Ref<engine::Transform>, GuideItem> activeGuides;

  static void RegisterFields(engine::FieldRegistry<UIGuideCtrl>& f) {
    ViewBase::RegisterFields(f);
    f.Field("hand", &UIGuideCtrl::hand)
        .Field("scaleDuration", &UIGuideCtrl::scaleDuration)
        .Field("strongMask", &UIGuideCtrl::strongMask)
        .Field("firstGameGo", &UIGuideCtrl::firstGameGo);
  }

  /// Publishes the guide in GameModel.uiGuideCtrl and hides the scene's own hand.
  void OnViewAwake() override;
  /// The first-move hint shows exactly while "FirstOper" holds.
  virtual void showFirstGuide();
  void OnViewDestroy() override;

  /// A hand on `targetUI` under `parent` (the guide itself when none); a new request on the same
  /// target replaces the old hand, its action and its listener. A target without a button gets a
  /// hand that only StopGuide removes.
  virtual void ShowWeakGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent,
                             GuideFingerType fingerType, std::function<void()> onComplete, engine::Vector2 offset);
  /// A hand as ShowWeakGuide; a strong guide also raises the blocking mask around the target, a
  /// weak one lowers it.
  virtual void ShowGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent,
                         GuideFingerType fingerType, bool isStrong, std::function<void()> onComplete,
                         engine::Vector2 offset);
  /// Remove the hand on `targetUI` with its click hook, and lower the mask; nothing when it has none.
  virtual void StopGuide(engine::Ref<engine::Transform> targetUI);
  virtual void StopAllGuides();

 private:
  void OnTargetClicked(engine::Ref<engine::Transform> targetUI);
};

}  // namespace game
