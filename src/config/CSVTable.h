#pragma once

#include <string>
#include <vector>

#include "config/CSVRecord.h"

namespace config {

/// A header-keyed CSV table: the column names in file order (duplicates kept) and the records.
class CSVTable {
 public:
  std::vector<std::string> Headers;
  std::vector<CSVRecord> Records;

  void AddHeaders(std::string column) { Headers.push_back(std::move(column)); }
  void AddRecord(CSVRecord record) { Records.push_back(std::move(record)); }
  /// The record at a position counted from 0; std::out_of_range outside the table.
  const CSVRecord& GetRecord(size_t position) const { return Records.at(position); }

  void Initialize() {}
  void Execution() {}
};

}  // namespace config
