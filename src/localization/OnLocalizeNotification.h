#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace localization {

/// A multicast parameterless notification: Localization raises it when a supported language has
/// been selected; the bound labels (UILocalize) subscribe to it.
///
/// Raise calls the subscribers of the moment it begins, once each, synchronously, in subscription
/// order. A subscriber added during a raise is called from the next raise on; one removed during a
/// raise is not called after its removal. A subscriber that throws ends the raise and the exception
/// reaches the raiser. Main thread only.
class OnLocalizeNotification {
 public:
  using Handler = std::function<void()>;
  /// Names one subscription; 0 names none.
  using Token = uint64_t;

  /// Add a subscriber at the end; returns its token.
  Token Subscribe(Handler handler);
  /// Remove a subscription; an unknown or spent token changes nothing.
  void Unsubscribe(Token token);
  /// Call every subscriber.
  void Raise();

  /// Number of subscriptions.
  size_t count() const { return entries_.size(); }
  /// Number of raises so far (tests count notifications with it).
  uint64_t raiseCount() const { return raises_; }
  /// Drop every subscription and reset the counters.
  void Clear();

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Token nextToken_ = 1;
  uint64_t raises_ = 0;
};

}  // namespace localization
