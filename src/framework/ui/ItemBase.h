#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/message/MessageBody.h"
#include "framework/message/MessageDelegate.h"

namespace framework {

/// Base of list rows and small widgets inside screens.
///
/// - Created: OnItemAwake.
/// - First frame: OnItemInit; the names AddMessage lists are registered with HandleMessage;
///   isInitDone is set; every button under the entry, also those inactive then, gets a click
///   sound ("Sounds_click", no vibration).
/// - Every frame while its object's own flag is set and it is initialised: OnItemUpdate.
///   OnItemFixedUpdate is never called by the base.
/// - Destroyed: the names are unregistered, OnItemDestroy, its routines stop, and the buttons under
///   it lose every click listener.
class ItemBase : public engine::Component {
 public:
  bool isInitDone = false;
  std::vector<std::string> messageList;

  virtual void OnItemInit() {}
  virtual void OnItemDestroy() {}
  virtual void OnItemUpdate() {}
  virtual void OnItemFixedUpdate() {}
  virtual void OnItemAwake() {}
  virtual std::vector<std::string>& AddMessage() { return messageList; }
  virtual void HandleMessage(const MessageBody& /*message*/) {}

  void Awake() final { OnItemAwake(); }
  void Start() final;
  void Update() final;
  void OnDestroy() final;

 private:
  bool messagesRegistered_ = false;
  // The listener as registered: a destroyed component's own id reads empty, so the listener is
  // removed by this copy, made while the component was alive.
  MessageDelegate listener_;
};

}  // namespace framework
