#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

/// A parsed JSON value; objects keep their members in text order.
using JsonValue = nlohmann::ordered_json;

/// The game's JSON writer: compact (no white space), members in the order written.
///
/// Strings are UTF-8. The quotation mark, backslash, backspace, form feed, line feed, carriage
/// return and tab are written as two-character escapes; every other character outside 0x20-0x7E
/// as \uXXXX with uppercase hex digits (characters beyond U+FFFF as a surrogate pair); "/" is not
/// escaped. Invalid UTF-8 is written as \uFFFD. Numbers are written in the shortest form that reads
/// back to the same value; NaN and infinity have no JSON form and throw std::invalid_argument.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  /// The name of the next member of the open object.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  JsonWriter& Int(int64_t value);
  JsonWriter& UInt(uint64_t value);
  JsonWriter& Double(double value);
  /// Shortest form of the single-precision value (0.1f writes 0.1).
  JsonWriter& Float(float value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  /// A parsed value, written with the same rules.
  JsonWriter& Value(const JsonValue& value);

  /// The text written so far.
  const std::string& str() const { return out_; }
  std::string Take() { return std::move(out_); }

  /// Append `text` as a quoted, escaped JSON string.
  static void AppendString(std::string& out, std::string_view text);

 private:
  void BeforeValue();
  void Close(char kind);

  struct Level {
    char kind;  // 'o' object, 'a' array
    bool first = true;
  };
  std::string out_;
  std::vector<Level> stack_;
  bool afterKey_ = false;
};

}  // namespace framework
