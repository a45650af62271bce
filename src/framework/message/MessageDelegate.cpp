#include "framework/message/MessageDelegate.h"

#include <algorithm>

namespace framework {

MessageDelegate& MessageDelegate::operator-=(const MessageDelegate& other) {
  if (other.entries_.empty() || other.entries_.size() > entries_.size()) return *this;
  // The last run equal to the other list, searched from the end.
  auto found = std::find_end(entries_.begin(), entries_.end(), other.entries_.begin(), other.entries_.end());
  if (found != entries_.end()) entries_.erase(found, found + static_cast<std::ptrdiff_t>(other.entries_.size()));
  return *this;
}

}  // namespace framework
