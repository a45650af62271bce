/*
 * Puts pulsing copies of a hand on UI targets and, for strong guides, raises a mask that catches
 * touches elsewhere. ShowGuide builds on ShowWeakGuide, which clones the template hand, starts its
 * tween, hooks the target's click and stores it all in activeGuides under the target. A click goes
 * through OnTargetClicked to the completion action and then to StopGuide, which undoes those steps
 * and drops the entry. The guides share one mask, so each ShowGuide call retargets or lowers it.
 */
#include "game/guide/UIGuideCtrl.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/template/Template.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

// Ordered by GuideFingerType minus one: index 0 belongs to RightDown (1), index 3 to LeftUp (4).
// ShowWeakGuide relies on this order.
constexpr const char* kFingers[] = {"rightDown", "leftDown", "rightUp", "leftUp"};

}  // namespace

void StrongGuideMask::SetTarget(engine::Ref<engine::RectTransform> targetRect) {
  target = targetRect;
  isStrongGuide = static_cast<bool>(target);
}

bool StrongGuideMask::IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) {
  engine::RectTransform* rect = target.Get();
  // False lets the touch pass through the mask, so a mask whose target is unset or gone blocks
  // nothing.
  if (!isStrongGuide || !rect) return false;
  engine::Vector2 local;
  // A point that cannot be placed on the target's plane is outside it.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
    return true;
  return !rect->rect().Contains(local);
}

void UIGuideCtrl::OnViewAwake() {
  Models().Game().uiGuideCtrl = this;
  // The template hand of the layout is never shown itself.
  if (hand && hand->scene()) hand->SetActive(false);
}

void UIGuideCtrl::ShowWeakGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent,
                                GuideFingerType fingerType, std::function<void()> onComplete, engine::Vector2 offset) {
  if (!targetUI || !hand) return;
  // Removes the old hand, tween and listener first; overwriting the map entry alone would leave
  // them behind with nothing to find them by.
  if (activeGuides.count(targetUI)) StopGuide(targetUI);
  engine::GameObject* clone = engine::Instantiate(*hand);
  clone->SetActive(true);
  clone->transform()->SetParent(parent ? parent.Get() : transform(), false);
  // LeftDown is 2, so i == 1 turns "leftDown" on and the other three off. A value outside 1-4
  // hides all four.
  for (int i = 0; i < 4; ++i) {
    if (engine::Transform* finger = clone->transform()->Find(kFingers[i]))
      finger->gameObject()->SetActive(static_cast<int>(fingerType) == i + 1);
  }
  // The hand's pictures never catch a touch: a tap under the hand reaches the button.
  for (engine::Graphic* picture : clone->GetComponentsInChildren<engine::Graphic>(true))
    picture->SetRaycastTarget(false);
  // The offset is turned into the target's own directions, so it follows a rotated target.
  clone->transform()->SetPosition(targetUI->position() + targetUI->TransformDirection({offset.x, offset.y, 0.0f}));
  clone->transform()->SetLocalScale({1, 1, 1});
  if (auto* tweens = engine::TweenManager::Current()) {
    // Loops without end; StopGuide has to kill it.
    tweens->Scale(engine::Ref<engine::Transform>(clone->transform()), 0.8f, scaleDuration)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  GuideItem item{targetUI, clone, targetUI->GetComponent<engine::Button>(), std::move(onComplete), 0};
  if (item.targetButton) {
    item.clickListener =
        item.targetButton->onClick().AddListener(this, [this, targetUI] { OnTargetClicked(targetUI); });
  } else {
    engine::Log::Warning("WeakGuide: Target {} is not a Button!", targetUI->name());
  }
  // Stored even without a button, so that StopGuide can still find and remove the hand.
  activeGuides[targetUI] = std::move(item);
}

void UIGuideCtrl::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  StopAllGuides();
}

void UIGuideCtrl::showFirstGuide() {
  if (engine::GameObject* hint = firstGameGo.Get()) hint->SetActive(Models().Storage().FirstOper());
}

void UIGuideCtrl::ShowGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent,
                            GuideFingerType fingerType, bool isStrong, std::function<void()> onComplete,
                            engine::Vector2 offset) {
  // Must come before the mask is raised: replacing a guide on the same target goes through
  // StopGuide, which lowers the mask.
  ShowWeakGuide(targetUI, parent, fingerType, std::move(onComplete), offset);
  StrongGuideMask* mask = strongMask.Get();
  if (!mask) return;
  if (isStrong) {
    mask->gameObject()->SetActive(true);
    engine::Transform* target = targetUI.Get();
    mask->SetTarget(target ? target->GetComponent<engine::RectTransform>() : nullptr);
  } else {
    mask->gameObject()->SetActive(false);
    mask->SetTarget(nullptr);
  }
}

void UIGuideCtrl::StopGuide(engine::Ref<engine::Transform> targetUI) {
  if (!targetUI) return;
  auto it = activeGuides.find(targetUI);
  if (it == activeGuides.end()) return;
  GuideItem& item = it->second;
  if (engine::GameObject* handObject = item.handInstance.Get()) {
    // The endless tween is killed before its transform is destroyed.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(handObject->transform());
    handObject->scene()->Destroy(handObject);
  }
  if (item.targetButton && item.clickListener) item.targetButton->onClick().RemoveListener(item.clickListener);
  // `item` refers into this entry, so the erase comes after its last use.
  activeGuides.erase(it);
  // Stopping any guide lowers the mask, whichever target it was raised for.
  if (StrongGuideMask* mask = strongMask.Get(); mask && mask->gameObject()->activeSelf()) {
    mask->SetTarget(nullptr);
    mask->gameObject()->SetActive(false);
  }
}

void UIGuideCtrl::StopAllGuides() {
  // StopGuide erases from activeGuides, which would invalidate an iterator over the map, so the
  // keys are copied first.
  std::vector<engine::Ref<engine::Transform>> targets;
  for (const auto& [target, item] : activeGuides) targets.push_back(target);
  for (const auto& target : targets) StopGuide(target);
  activeGuides.clear();
}

void UIGuideCtrl::OnTargetClicked(engine::Ref<engine::Transform> targetUI) {
  auto it = activeGuides.find(targetUI);
  if (it == activeGuides.end()) return;
  // A copy: the action may replace or stop this very guide.
  auto action = it->second.onCompleteCallback;
  if (action) action();
  // Does nothing if the action has already stopped this guide.
  StopGuide(targetUI);
}

}  // namespace game
