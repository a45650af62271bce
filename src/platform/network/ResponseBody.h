#pragma once

#include <optional>
#include <string>

namespace platform {

/// The "message" text of an error reply body that is a JSON object; none otherwise. Only that
/// member is read, so a body whose "code" is a number still yields its message.
std::optional<std::string> ErrorBodyMessage(const std::string& body);

}  // namespace platform
