/*
 * Turns the debug table into a map from event name to token, one record at a time.
 */
#include "config/EventTokenReader.h"

#include <optional>

#include "config/CSVLoader.h"

namespace config {

std::unordered_map<std::string, std::string> EventTokenReader::GetEventNameTokenDic() {
  std::unordered_map<std::string, std::string> out;
  CSVTable table = CsvUtil::GetCSVTable("debug");
  for (const CSVRecord& record : table.Records) {
    // Both start as empty text: without an EventName column the record is skipped, and without an
    // EventToken column the token is empty.
    std::optional<std::string> name = std::string();
    std::optional<std::string> token = std::string();
    for (const std::string& header : table.Headers) {
      if (header == "EventName") name = record.GetField(header);
      if (header == "EventToken") token = record.GetField(header);
    }
    if (!name || name->empty()) continue;
    out.emplace(*name, token.value_or(std::string()));
  }
  return out;
}

}  // namespace config
