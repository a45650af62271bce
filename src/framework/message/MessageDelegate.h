#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "framework/message/MessageBody.h"

namespace framework {

/// A multicast message listener: an ordered list of entries, each a handler bound to its receiver.
///
/// Two entries are the same listener when receiver and handler are the same. A receiver that is an
/// engine object (a component, a game object) is held by its generation-checked id: once it is
/// destroyed its entries are skipped, never called. Any other receiver (a model) is identified by its
/// address and must outlive its registrations.
class MessageDelegate {
 public:
  using Function = void (*)(const MessageBody&);

  /// One handler bound to one receiver.
  class Entry {
   public:
    /// Same receiver and same handler. The receiver counts by address, not by its id: a component
    /// removes its handlers from OnDestroy, when its id already reads empty.
    bool operator==(const Entry& other) const {
      return receiver_ == other.receiver_ && invoke_ == other.invoke_ && handler_ == other.handler_;
    }
    /// Whether the receiver can still be called (an engine receiver that was destroyed cannot).
    bool alive() const { return !boundToObject_ || engine::ObjectTable::Resolve(object_) != nullptr; }
    /// Call the handler; returns false (and calls nothing) when the receiver was destroyed.
    bool Invoke(const MessageBody& body) const {
      if (!alive()) return false;
      invoke_(receiver_, handler_.data(), body);
      return true;
    }

   private:
    friend class MessageDelegate;
    static constexpr size_t kHandlerBytes = 2 * sizeof(void*);
    using Thunk = void (*)(void* receiver, const unsigned char* handler, const MessageBody& body);

    void* receiver_ = nullptr;
    engine::ObjectId object_;
    bool boundToObject_ = false;
    Thunk invoke_ = nullptr;
    std::array<unsigned char, kHandlerBytes> handler_{};
  };

  MessageDelegate() = default;

  /// A member function of a receiver: `MessageDelegate::Bind(this, &GameView::OnUpdateMoney)`.
  template <typename R, typename M>
    requires std::is_same_v<M, void (R::*)(const MessageBody&)> ||
             std::is_same_v<M, void (R::*)(const MessageBody&) const>
  static MessageDelegate Bind(R* receiver, M handler) {
    static_assert(sizeof(M) <= Entry::kHandlerBytes, "member function pointer too large");
    Entry e;
    e.receiver_ = const_cast<void*>(static_cast<const void*>(receiver));
    if constexpr (std::is_base_of_v<engine::Object, R>) {
      e.boundToObject_ = true;
      e.object_ = receiver ? receiver->Id() : engine::ObjectId{};
    }
    std::memcpy(e.handler_.data(), &handler, sizeof(M));
    e.invoke_ = [](void* r, const unsigned char* h, const MessageBody& body) {
      M fn;
      std::memcpy(&fn, h, sizeof(M));
      (static_cast<R*>(r)->*fn)(body);
    };
    MessageDelegate d;
    if (receiver) d.entries_.push_back(e);
    return d;
  }

  /// A free or static function, with no receiver.
  static MessageDelegate Bind(Function handler) {
    MessageDelegate d;
    if (!handler) return d;
    Entry e;
    std::memcpy(e.handler_.data(), &handler, sizeof(Function));
    e.invoke_ = [](void*, const unsigned char* h, const MessageBody& body) {
      Function fn;
      std::memcpy(&fn, h, sizeof(Function));
      fn(body);
    };
    d.entries_.push_back(e);
    return d;
  }

  /// Append the other listener's entries (a combined listener).
  MessageDelegate& operator+=(const MessageDelegate& other) {
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    return *this;
  }
  /// Remove the last occurrence of the other listener's entries, taken as one run; nothing when absent.
  MessageDelegate& operator-=(const MessageDelegate& other);
  bool operator==(const MessageDelegate& other) const = default;

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace framework
