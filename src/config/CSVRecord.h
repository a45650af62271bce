#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace config {

/// One row of a header-keyed CSV table: column name to field text, in the order added.
class CSVRecord {
 public:
  /// Add a field unless the record has one of that name already (the first stays).
  void AddField(std::string column, std::string text);
  /// The text under a column, or none when the record lacks it.
  std::optional<std::string> GetField(std::string_view column) const;
  /// " [name  text ]" for each field, in order.
  std::string ToString() const;
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  void Initialize() {}
  void Execution() {}

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace config
