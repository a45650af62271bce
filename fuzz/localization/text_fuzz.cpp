// Fuzzes the text table's rows and the composite formatter: a table text is read row by row as the
// game reads it, and every text read is used as a format over two values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "localization/CompositeFormat.h"
#include "localization/LanguageConfigItem.h"

namespace {

void Format(std::string_view format) {
  try {
    localization::CompositeFormat(format, {"12", "ore"});
  } catch (const localization::FormatError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Format(text);
  framework::JsonValue rows;
  try {
    rows = framework::Json::Parse(text);
  } catch (const framework::JsonError&) {
    return 0;
  }
  if (!rows.is_array()) return 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    localization::LanguageConfigItem row = localization::LanguageConfigItem::ReadRow(rows[i], "fuzz", i);
    Format(row.English);
    Format(row.TextFor("pt"));
  }
  return 0;
}
