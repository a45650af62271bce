/*
 * Linear search and JSON output over an ordered list of text pairs.
 */
#include "platform/StringDictionary.h"

#include "framework/json/JsonWriter.h"

namespace platform {

const std::string* FindValue(const StringDictionary& dic, std::string_view key) {
  for (const auto& [k, v] : dic) {
    if (k == key) return &v;
  }
  // A missing key gives null, whereas an empty value gives a pointer to an empty string.
  return nullptr;
}

std::string ToJson(const StringDictionary& dic) {
  framework::JsonWriter w;
  w.BeginObject();
  for (const auto& [k, v] : dic) w.Key(k).String(v);
  w.EndObject();
  return w.Take();
}

}  // namespace platform
