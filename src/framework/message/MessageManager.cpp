/*
 * Keeps one combined listener per message name and delivers each send by calling its entries in
 * turn. Registering appends entries and removing takes a matching run away, with the name erased
 * once its list is empty, so finding a name is enough to know that it has listeners. Both sends
 * look the name up first, then copy the list and build the body.
 */
#include "framework/message/MessageManager.h"

namespace framework {

MessageManager& MessageManager::Instance() {
  // The holder: created once inside the first call, never destroyed.
  struct Nested {
    static MessageManager* instance() {
      static MessageManager* const kInstance = new MessageManager();
      return kInstance;
    }
  };
  return *Nested::instance();
}

void MessageManager::RegisterMessage(std::string_view messageKey, const MessageDelegate& listener) {
  // An empty listener would leave a name without entries; the name exists only while it has some.
  if (listener.empty()) return;
  auto it = messageListeners.find(messageKey);
  if (it == messageListeners.end()) it = messageListeners.emplace(std::string(messageKey), MessageDelegate()).first;
  it->second += listener;
}

void MessageManager::RemoveMessageListener(std::string_view messageKey, const MessageDelegate& listener) {
  auto it = messageListeners.find(messageKey);
  if (it == messageListeners.end()) return;
  // Takes away one occurrence only: a listener registered twice still receives messages after one
  // removal.
  it->second -= listener;
  if (it->second.empty()) RemoveMessageListener(messageKey);
}

void MessageManager::RemoveMessageListener(std::string_view messageKey) {
  auto it = messageListeners.find(messageKey);
  if (it != messageListeners.end()) messageListeners.erase(it);
}

bool MessageManager::HasMessageListener(std::string_view eventKey) const {
  return messageListeners.find(eventKey) != messageListeners.end();
}

void MessageManager::SendMessage(std::string_view messageKey, std::vector<std::any> param) {
  auto it = messageListeners.find(messageKey);
  if (it == messageListeners.end()) return;
  MessageDelegate snapshot = it->second;  // listeners changed during the delivery do not affect it
  Deliver(snapshot, MessageBody(nullptr, std::move(param), std::string(messageKey)));
}

void MessageManager::SendMessage(std::string_view messageKey, engine::Ref<engine::GameObject> sender,
                                 std::shared_ptr<EventArgs> args) {
  auto it = messageListeners.find(messageKey);
  if (it == messageListeners.end()) return;
  // The copy also outlives the map entry, which a listener may erase by removing itself during
  // delivery.
  MessageDelegate snapshot = it->second;
  std::vector<std::any> param(1);
  // Stored as shared_ptr<EventArgs>, the type MessageBody::Args looks for first, whatever the
  // record's actual class.
  if (args) param[0] = std::move(args);
  Deliver(snapshot, MessageBody(sender, std::move(param), std::string(messageKey)));
}

void MessageManager::Deliver(const MessageDelegate& listeners, const MessageBody& body) {
  // Invoke checks each engine receiver just before its call, so one destroyed by an earlier
  // listener in this delivery is skipped.
  for (const MessageDelegate::Entry& entry : listeners.entries()) entry.Invoke(body);  // exceptions pass through
}

}  // namespace framework
