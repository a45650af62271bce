/*
 * Logs an error body, then extracts the text of its "message" field, giving none instead of
 * throwing when the body cannot be parsed.
 */
#include "platform/network/ResponseBody.h"

#include <exception>

#include "framework/json/Json.h"
#include "framework/log/Debugger.h"

namespace platform {

std::optional<std::string> ErrorBodyMessage(const std::string& body) {
  using framework::Debugger;
  using framework::DebuggerType;
  Debugger::TypeLog(DebuggerType::Network, "error state : " + body);
  try {
    framework::JsonValue value = framework::Json::Parse(body);
    if (!value.is_object()) return std::nullopt;
    auto it = value.find("message");
    // The type is checked before get: {"message":"full"} gives "full", while {"message":5} gives
    // none.
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  } catch (const std::exception& e) {
    Debugger::TypeLog(DebuggerType::Network, std::string("err: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace platform
