/*
 * Runs a screen's life between its showing and its destruction: animations, message registration
 * and gated per-frame hooks. UIManager calls ShowView after creating the screen and CloseAnim when
 * closing it, and it passes in the callback that destroys the object. OnDestroy undoes the
 * registration and reports back, so the manager's list stays right however the screen ended.
 */
#include "framework/ui/ViewBase.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"

namespace framework {

void ViewBase::ShowView(const std::string& view, const std::optional<ViewContextData>& data) {
  viewId = view;
  StartAnim();
  OnShowView(data);
  if (!messagesRegistered_) {
    messagesRegistered_ = true;
    listener_ = MessageDelegate::Bind(this, &ViewBase::HandleMessage);
    AddMessage();
    for (const std::string& name : messageList) {
      MessageManager::Instance().RegisterMessage(name, listener_);
    }
  }
  // Set last, so a hook that throws during the first showing leaves the per-frame hooks off.
  isInitDone = true;
}

void ViewBase::CloseView() { UIManager::Instance().CloseView(*this); }

void ViewBase::OnClickCloseBtn() { CloseView(); }

float ViewBase::ParentHeight() const {
  engine::Transform* parent = transform()->parent();
  engine::RectTransform* rt = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->sizeDelta().y : 0.0f;
}

void ViewBase::StartAnim() {
  engine::RectTransform* content = _content.Get();
  if (_animType == AnimType::None || !content) {
    OnStartAnimComplete();
    return;
  }
  engine::TweenManager& tm = engine::TweenManager::Get();
  engine::Ref<engine::Transform> t = content->transform();
  engine::Tween seq = tm.CreateSequence();
  if (_animType == AnimType::Scale) {
    // Grows from nothing to 1.2 in 0.2 s, then settles at 1.0 in 0.1 s.
    t->SetLocalScale({0.0f, 0.0f, 0.0f});
    seq.Append(tm.Scale(t, 1.2f, 0.2f).SetEase(engine::Ease::InOutSine));
    seq.Append(tm.Scale(t, 1.0f, 0.1f));
  } else {
    // With a parent size delta of 1000 the content starts at -500, overshoots to 100 and comes to
    // rest at 0.
    t->SetLocalPosition({0.0f, -ParentHeight() / 2.0f, 0.0f});
    seq.Append(tm.LocalMoveY(t, 100.0f, 0.2f).SetEase(engine::Ease::InOutSine));
    seq.Append(tm.LocalMoveY(t, 0.0f, 0.1f));
  }
  // Bound to the screen: a destroyed screen's sequence ends without its completion.
  seq.SetTarget(gameObject());
  engine::Ref<ViewBase> self = this;
  seq.OnComplete([self] {
    if (ViewBase* v = self.Get()) v->OnStartAnimComplete();
  });
}

void ViewBase::CloseAnim(std::function<void()> onComplete) {
  engine::RectTransform* content = _content.Get();
  if (_animType == AnimType::None || !content) {
    // Runs before CloseAnim returns, so the caller must not count on the screen still being there
    // afterwards.
    if (onComplete) onComplete();
    return;
  }
  engine::TweenManager& tm = engine::TweenManager::Get();
  engine::Ref<engine::Transform> t = content->transform();
  engine::Tween seq = tm.CreateSequence();
  if (_animType == AnimType::Scale) {
    // No start value is set, so a close during the opening animation continues from the current
    // scale.
    seq.Append(tm.Scale(t, 1.2f, 0.1f).SetEase(engine::Ease::InOutSine));
    seq.Append(tm.Scale(t, 0.0f, 0.2f));
  } else {
    seq.Append(tm.LocalMoveY(t, 100.0f, 0.1f).SetEase(engine::Ease::InOutSine));
    seq.Append(tm.LocalMoveY(t, -ParentHeight() / 2.0f, 0.2f).SetEase(engine::Ease::InOutSine));
  }
  seq.SetTarget(gameObject());
  if (onComplete) seq.OnComplete(std::move(onComplete));
}

void ViewBase::Update() {
  if (isInitDone && gameObject()->activeSelf()) OnViewUpdate();
}

void ViewBase::FixedUpdate() {
  if (isInitDone && gameObject()->activeSelf()) OnViewFixedUpdate();
}

void ViewBase::OnDestroy() {
  // A screen destroyed before its first ShowView registered nothing.
  if (messagesRegistered_) {
    for (const std::string& name : messageList) {
      MessageManager::Instance().RemoveMessageListener(name, listener_);
    }
  }
  OnViewDestroy();
  StopAllRoutines();
  // Empty when the screen was not opened by the manager or its entry has already been freed.
  if (std::shared_ptr<ViewInfo> entry = entry_.lock()) UIManager::Instance().OnScreenDestroyed(entry);
}

}  // namespace framework
