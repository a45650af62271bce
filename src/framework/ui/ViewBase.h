#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/RectTransform.h"
#include "framework/message/MessageBody.h"
#include "framework/message/MessageDelegate.h"
#include "framework/ui/AnimType.h"
#include "framework/ui/ViewContextData.h"
#include "framework/ui/ViewInfo.h"

namespace framework {

/// Base of every screen. The screen manager creates, shows and destroys screens; subclasses
/// override the hooks.
///
/// - Created: OnViewAwake. First frame: OnViewStart, once.
/// - Every frame / physics step, once shown and while the object's own flag is set: OnViewUpdate /
///   OnViewFixedUpdate.
/// - ShowView: the opening animation starts (with none, OnStartAnimComplete runs at once), then
///   OnShowView; the first showing registers the names AddMessage lists with HandleMessage, so a
///   screen shown again never registers twice.
/// - Destroyed: the names are unregistered, then OnViewDestroy, then its routines stop; an entry of
///   the screen manager still listing it goes.
/// The animations move or scale `_content` and last 0.3 s; they are bound to the screen's life.
/// The bases catch nothing: a hook that throws fails whoever triggered it.
class ViewBase : public engine::Component {
 public:
  /// The part of the screen the animations move or scale; may be empty.
  engine::Ref<engine::RectTransform> _content;
  AnimType _animType = AnimType::None;
  /// The view key the screen was shown under.
  std::string viewId;
  /// False until the first ShowView; gates the per-frame hooks.
  bool isInitDone = false;
  std::vector<std::string> messageList;

  /// The template fields of a screen; subclasses add theirs after these.
  template <typename T>
  static void RegisterFields(engine::FieldRegistry<T>& f) {
    f.Field("_content", &ViewBase::_content).Field("_animType", &ViewBase::_animType);
  }

  virtual void OnViewAwake() {}
  virtual void OnStartAnimComplete() {}
  virtual void OnViewStart() {}
  virtual void OnShowView(const std::optional<ViewContextData>& /*data*/) {}
  virtual void OnViewDestroy() {}
  virtual void OnViewUpdate() {}
  virtual void OnViewFixedUpdate() {}
  /// Append the message names to listen to and return the list; the base adds none.
  virtual std::vector<std::string>& AddMessage() { return messageList; }
  /// Every message registered through messageList.
  virtual void HandleMessage(const MessageBody& /*message*/) {}
  /// Show the screen under a view key (see the class comment).
  virtual void ShowView(const std::string& view, const std::optional<ViewContextData>& data);
  /// Ask the screen manager to close this screen (its own entry, not the first of its key).
  virtual void CloseView();
  /// What close buttons are bound to: CloseView.
  virtual void OnClickCloseBtn();

  /// Play the closing animation from where the screen is now, then run onComplete (at once
  /// without an animation).
  void CloseAnim(std::function<void()> onComplete);

  void Awake() final { OnViewAwake(); }
  void Start() final { OnViewStart(); }
  void Update() final;
  void FixedUpdate() final;
  void OnDestroy() final;

 private:
  void StartAnim();
  /// Height the MoveUp animation slides by: the vertical size delta of the parent's rectangle.
  float ParentHeight() const;

  friend class UIManager;
  // The screen manager's entry this screen was opened under; empty for a screen made otherwise.
  std::weak_ptr<ViewInfo> entry_;
  bool messagesRegistered_ = false;
  // The listener as registered: a destroyed component's own id reads empty, so the listener is
  // removed by this copy, made while the component was alive.
  MessageDelegate listener_;
};

}  // namespace framework
