/*
 * Finds a message's event-arguments record; any_cast matches only the exact stored type, so each
 * shared_ptr type is tried separately.
 */
#include "framework/message/MessageBody.h"

namespace framework {

const EventArgs& MessageBody::Args() const {
  static const EventArgs kEmpty;
  if (param.empty()) return kEmpty;
  if (auto* p = std::any_cast<std::shared_ptr<EventArgs>>(&param[0]); p && *p) return **p;
  if (auto* p = std::any_cast<std::shared_ptr<MessageArgs>>(&param[0]); p && *p) return **p;
  return kEmpty;
}

}  // namespace framework
