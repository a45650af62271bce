/*
 * Keeps a row's fields as a list of pairs; AddField relies on GetField's search from the front to
 * refuse a repeated column.
 */
#include "config/CSVRecord.h"

namespace config {

void CSVRecord::AddField(std::string column, std::string text) {
  // A field whose text is empty counts as present too.
  if (GetField(column)) return;
  fields_.emplace_back(std::move(column), std::move(text));
}

std::optional<std::string> CSVRecord::GetField(std::string_view column) const {
  for (const auto& [name, text] : fields_) {
    if (name == column) return text;
  }
  return std::nullopt;
}

std::string CSVRecord::ToString() const {
  std::string out;
  for (const auto& [name, text] : fields_) out += " [" + name + "  " + text + " ]";
  return out;
}

}  // namespace config
