/*
 * Reads a text file into arrayData as rows of string fields and hands them out by row and column.
 * Each loadFile replaces the former data, so loading comes before reading.
 */
#include "config/CsvController.h"

#include <fstream>

#include "framework/util/ConvertUtil.h"

namespace config {

CsvController& CsvController::GetInstance() {
  // Never deleted, so it stays usable while other statics are destroyed.
  static CsvController* instance = new CsvController();
  return *instance;
}

void CsvController::loadFile(std::string_view folderPath, std::string_view fileName) {
  arrayData.clear();
  std::ifstream in(std::string(folderPath) + "//" + std::string(fileName));
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a line ends at "\n" or "\r\n"
    std::vector<std::string> row;
    size_t start = 0;
    // "a,,b" gives three fields, the middle one empty; an empty line gives one empty field. Quotes
    // have no special meaning.
    while (true) {
      size_t end = line.find(',', start);
      row.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    arrayData.push_back(std::move(row));
  }
}

const std::string& CsvController::getString(size_t row, size_t col) const { return arrayData.at(row).at(col); }

int32_t CsvController::getInt(size_t row, size_t col) const {
  return framework::ConvertUtil::Str2Int(getString(row, col));
}

}  // namespace config
