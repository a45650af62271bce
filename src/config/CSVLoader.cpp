#include "config/CSVLoader.h"

#include "engine/assets/Resources.h"

namespace config {
namespace {

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The lines of the text: line breaks (this platform's "\n") become "\r"; "\r" is stripped from
// both ends; each "\r\r" becomes "\r" in one pass from the left (three in a row leave two); the
// text is split on "\r", empty pieces kept.
std::vector<std::string> Lines(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\n') c = '\r';
  }
  size_t a = s.find_first_not_of('\r');
  if (a == std::string::npos) return {""};
  size_t b = s.find_last_not_of('\r');
  s = s.substr(a, b - a + 1);
  std::string collapsed;
  collapsed.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    collapsed += s[i];
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\r') ++i;
  }
  return Split(collapsed, '\r');
}

}  // namespace

CSVTable CSVLoader::Parse(std::string_view text) {
  CSVTable table;
  std::vector<std::string> lines = Lines(text);
  for (std::string& header : Split(lines[0], ',')) table.AddHeaders(std::move(header));
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> pieces = Split(lines[i], ',');
    CSVRecord record;
    // A short line lacks the trailing columns: those fields read as none.
    for (size_t col = 0; col < table.Headers.size() && col < pieces.size(); ++col)
      record.AddField(table.Headers[col], pieces[col]);
    table.AddRecord(std::move(record));
  }
  return table;
}

CSVTable CSVLoader::LoadCSV(const engine::TextAsset& asset) { return Parse(asset.text()); }

CSVTable CSVLoader::LoadCSV(std::string_view resourcePath) {
  auto asset = engine::Resources::LoadText(resourcePath);
  if (!asset) return CSVTable{};
  return LoadCSV(*asset);
}

CSVTable CsvUtil::GetCSVTable(std::string_view tableName) {
  return CSVLoader().LoadCSV("Config/" + std::string(tableName));
}

}  // namespace config
