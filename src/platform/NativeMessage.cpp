/*
 * Checks the whole message before looking up the two members it copies out.
 */
#include "platform/NativeMessage.h"

#include "framework/json/Json.h"

namespace platform {

std::optional<NativeMessage> NativeMessage::Read(std::string_view text) {
  framework::JsonValue message = framework::Json::Parse(text);
  if (!message.is_object()) throw framework::JsonError("", "a native message is a JSON object");
  for (const auto& [key, value] : message.items()) {
    // Members that are not read count too: {"name":"gaid","data":"x","n":1} throws although both
    // needed members are present.
    if (!value.is_string()) throw framework::JsonError(key, "a native message has only text members");
  }
  auto name = message.find("name");
  auto data = message.find("data");
  if (name == message.end() || data == message.end()) return std::nullopt;
  return NativeMessage{name->get<std::string>(), data->get<std::string>()};
}

}  // namespace platform
