#pragma once

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace framework {

/// Base of event-arguments records carried as element 0 of a message's parameters.
class EventArgs {
 public:
  virtual ~EventArgs() = default;
};

/// An event-arguments record holding an array of values.
class MessageArgs : public EventArgs {
 public:
  std::vector<std::any> ParamArray;
};

/// What a listener receives: a fresh body per send.
///
/// `param` elements are dynamically typed (`std::any`); an element may be empty. Event-arguments
/// records travel as `std::shared_ptr<EventArgs>` (or `std::shared_ptr<MessageArgs>`).
class MessageBody {
 public:
  MessageBody() = default;
  MessageBody(engine::Ref<engine::GameObject> sender_, std::vector<std::any> param_, std::string name_)
      : sender(sender_), param(std::move(param_)), name(std::move(name_)) {}

  /// Element 0 of `param` when it is an event-arguments record, else a shared empty record.
  const EventArgs& Args() const;

  /// Element `index` of `param` as T; throws std::bad_any_cast when it holds something else and
  /// std::out_of_range when there is no such element.
  template <typename T>
  const T& Param(size_t index = 0) const {
    return std::any_cast<const T&>(param.at(index));
  }

  engine::Ref<engine::GameObject> sender;
  std::vector<std::any> param;
  std::string name;
};

}  // namespace framework
