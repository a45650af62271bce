#include "localization/OnLocalizeNotification.h"

#include <algorithm>

namespace localization {

OnLocalizeNotification::Token OnLocalizeNotification::Subscribe(Handler handler) {
  Token token = nextToken_++;
  entries_.push_back(Entry{token, std::move(handler)});
  return token;
}

void OnLocalizeNotification::Unsubscribe(Token token) {
  std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void OnLocalizeNotification::Raise() {
  ++raises_;
  // The tokens of this moment; each handler is looked up again before its call, so one removed
  // meanwhile (a label destroyed by an earlier subscriber's action) is skipped, and the handler
  // runs from a copy, so a subscriber may unsubscribe itself while it runs.
  std::vector<Token> snapshot;
  snapshot.reserve(entries_.size());
  for (const Entry& e : entries_) snapshot.push_back(e.token);
  for (Token token : snapshot) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) continue;
    Handler handler = it->handler;
    handler();
  }
}

void OnLocalizeNotification::Clear() {
  entries_.clear();
  raises_ = 0;
}

}  // namespace localization
