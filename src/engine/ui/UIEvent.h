#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Object.h"

namespace engine {

/// A list of listeners a widget calls (a button's click, a field's end of edit).
///
/// Invoke calls a snapshot of the list taken when it begins, in registration order: a listener
/// added meanwhile waits for the next call, one removed meanwhile is still called this time, and
/// removing (even all listeners) while the list runs is safe. Each listener is an error boundary:
/// a failure is logged and the rest still run. A listener added with an owner is skipped once that
/// owner is destroyed.
template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  /// Names one added listener for RemoveListener; 0 names none.
  using ListenerId = uint64_t;

  UIEvent() = default;
  /// A widget copied as a whole does not take its listeners along.
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  ListenerId AddListener(Listener fn) { return Add(ObjectId{}, std::move(fn)); }
  /// A listener that lives as long as its owner.
  ListenerId AddListener(const Object* owner, Listener fn) {
    return Add(owner ? owner->Id() : ObjectId{}, std::move(fn));
  }
  /// Remove one listener; false when it was not there.
  bool RemoveListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { entries_.clear(); }
  size_t listenerCount() const { return entries_.size(); }

  /// Call every listener of the snapshot.
  void Invoke(Args... args) const { InvokeNamed("UI event listener", args...); }
  /// The same; `where` names the call in error lines.
  void InvokeNamed(const std::string& where, Args... args) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!e.owner.IsNull() && !ObjectTable::Resolve(e.owner)) continue;
      Guarded([&] { (*e.fn)(args...); }, [&where] { return where; });
    }
  }

 private:
  struct Entry {
    ListenerId id;
    ObjectId owner;
    std::shared_ptr<const Listener> fn;
  };

  ListenerId Add(ObjectId owner, Listener fn) {
    if (!fn) return 0;
    ListenerId id = ++nextId_;
    entries_.push_back({id, owner, std::make_shared<const Listener>(std::move(fn))});
    return id;
  }

  std::vector<Entry> entries_;
  ListenerId nextId_ = 0;
};

}  // namespace engine
