#pragma once

#include <string>
#include <unordered_map>

namespace config {

/// Reads the event tokens of the debug table ("Config/debug" in the Resources folder).
class EventTokenReader {
 public:
  /// Event name to event token, from the columns "EventName" and "EventToken"; the first record
  /// of a name wins and records without a name are skipped.
  std::unordered_map<std::string, std::string> GetEventNameTokenDic();
};

}  // namespace config
