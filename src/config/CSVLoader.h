#pragma once

#include <string_view>

#include "config/CSVTable.h"
#include "engine/assets/Asset.h"

namespace config {

/// Reads comma-separated tables whose first line names the columns. The second line is skipped
/// (it is never a record); every later line is one record. No quoting, no trimming. No game code
/// calls it.
class CSVLoader {
 public:
  /// The table of the text asset at a path of the Resources folder; an empty table when there is
  /// no text asset there.
  CSVTable LoadCSV(std::string_view resourcePath);
  /// The table of a text asset the caller holds.
  CSVTable LoadCSV(const engine::TextAsset& asset);
  /// The table of a text.
  static CSVTable Parse(std::string_view text);

  void Initialize() {}
  void Execution() {}
};

/// Shortcut: the table "Config/" + name of the Resources folder.
class CsvUtil {
 public:
  CsvUtil() = delete;
  static CSVTable GetCSVTable(std::string_view tableName);
};

}  // namespace config
