#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace config {

/// A plain grid reader of comma-separated files. One shared instance. No game code calls it.
class CsvController {
 public:
  /// Rows of fields of the last file read.
  std::vector<std::vector<std::string>> arrayData;

  static CsvController& GetInstance();

  /// Read the file folderPath + "//" + fileName line by line, each line split on ","; a file that
  /// cannot be opened leaves arrayData empty.
  void loadFile(std::string_view folderPath, std::string_view fileName);
  /// std::out_of_range outside the data.
  const std::string& getString(size_t row, size_t col) const;
  /// The text as a decimal integer; framework::FormatError or OverflowError when it is not one.
  int32_t getInt(size_t row, size_t col) const;

 private:
  CsvController() = default;
};

}  // namespace config
