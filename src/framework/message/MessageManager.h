#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/message/MessageBody.h"
#include "framework/message/MessageDelegate.h"

namespace framework {

/// The synchronous message bus: listeners by exact (case-sensitive) message name.
///
/// A send reaches a snapshot of the name's listeners taken when it begins, in registration order,
/// on the sender's thread, before SendMessage returns. Listeners added or removed meanwhile change
/// only later sends. The bus catches nothing: a listener that throws ends that delivery and the
/// exception reaches the sender. Main thread only (no lock).
class MessageManager {
 public:
  /// The bus, created on first use.
  static MessageManager& Instance();

  MessageManager(const MessageManager&) = delete;
  MessageManager& operator=(const MessageManager&) = delete;

  /// Append the listener's entries to the name's list; no duplicate check.
  void RegisterMessage(std::string_view messageKey, const MessageDelegate& listener);
  /// Shorthand for RegisterMessage(key, MessageDelegate::Bind(receiver, handler)).
  template <typename R, typename M>
  void RegisterMessage(std::string_view messageKey, R* receiver, M handler) {
    RegisterMessage(messageKey, MessageDelegate::Bind(receiver, handler));
  }

  /// Remove the last occurrence of the listener from the name's list; the name goes with its last
  /// listener. Unknown names and listeners change nothing.
  void RemoveMessageListener(std::string_view messageKey, const MessageDelegate& listener);
  template <typename R, typename M>
  void RemoveMessageListener(std::string_view messageKey, R* receiver, M handler) {
    RemoveMessageListener(messageKey, MessageDelegate::Bind(receiver, handler));
  }

  /// True while the name has at least one listener.
  bool HasMessageListener(std::string_view eventKey) const;

  /// Deliver {sender none, param, name} when the name has listeners; otherwise build nothing.
  void SendMessage(std::string_view messageKey, std::vector<std::any> param = {});
  /// Deliver {sender, [args], name}; a null `args` leaves element 0 empty.
  void SendMessage(std::string_view messageKey, engine::Ref<engine::GameObject> sender,
                   std::shared_ptr<EventArgs> args);

 private:
  MessageManager() = default;

  /// Drop a name with all its listeners.
  void RemoveMessageListener(std::string_view messageKey);
  void Deliver(const MessageDelegate& listeners, const MessageBody& body);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, MessageDelegate, NameHash, std::equal_to<>> messageListeners;
};

}  // namespace framework
