#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/json/Json.h"

namespace config {

/// Rows of a table's text: an empty list for text that holds no list (empty or null); otherwise a
/// JSON array of objects read strictly (framework::Json). Throws framework::JsonError.
template <typename T>
std::vector<T> DecodeTable(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  framework::JsonValue value = framework::Json::Parse(text);
  if (value.is_null()) return {};
  if (!value.is_array())
    throw framework::JsonError("", "a table must be a JSON array of rows, not " + std::string(value.type_name()));
  return framework::Json::FromValue<std::vector<T>>(value);
}

}  // namespace config
