#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// A dictionary of texts that keeps its insertion order: analytics parameters, headers, the
/// editor's test parameters. Keys are unique by convention of the callers.
using StringDictionary = std::vector<std::pair<std::string, std::string>>;

/// The value of the first entry with the key, or null.
const std::string* FindValue(const StringDictionary& dic, std::string_view key);

/// The dictionary as one compact JSON object, members in insertion order, every value a string.
std::string ToJson(const StringDictionary& dic);

}  // namespace platform
