#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A message from the host: a JSON object of text members, of which "name" and "data" are read.
struct NativeMessage {
  std::string name;
  std::string data;

  /// The message in `text`; nullopt when it lacks "name" or "data". Throws framework::JsonError
  /// when the text is not a JSON object of text members.
  static std::optional<NativeMessage> Read(std::string_view text);
};

}  // namespace platform
