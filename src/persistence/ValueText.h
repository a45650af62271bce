#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/json/Json.h"

// The text form of a saved value before encryption, and back:
//   bool               "1" or "0"; read as an integer, true exactly when it is 1
//   int32_t, int64_t   decimal digits, "-" when negative
//   float, double      the shortest text that reads back to the same value
//   text               unchanged (std::string, std::string_view, C strings; read back as std::string)
//   anything else      the JSON text of the record or list
namespace persistence {

template <typename T>
inline constexpr bool kIsPlainValue =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, std::string>;

/// Every text type: stored unchanged, never as a quoted JSON string.
template <typename T>
inline constexpr bool kIsTextValue =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v<std::decay_t<T>, char*> ||
    std::is_same_v<std::decay_t<T>, const char*>;

/// Records and lists, stored as JSON (everything but a number, flag or text).
template <typename T>
inline constexpr bool kIsComplexValue = !kIsPlainValue<T> && !kIsTextValue<T>;

template <typename T>
std::string ToValueText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "1" : "0";
  } else if constexpr (kIsTextValue<T>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    static_assert(kIsPlainValue<T>, "saved numbers are int32_t, int64_t, float or double");
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
  } else {
    return framework::Json::Write(value);
  }
}

/// The value of a stored text; nullopt when it does not parse as T.
template <typename T>
std::optional<T> ParseValueText(std::string_view text) {
  static_assert(!kIsTextValue<T> || std::is_same_v<T, std::string>, "a saved text reads back as std::string");
  if constexpr (std::is_same_v<T, bool>) {
    auto n = ParseValueText<int32_t>(text);
    if (!n) return std::nullopt;
    return *n == 1;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_arithmetic_v<T>) {
    static_assert(kIsPlainValue<T>, "saved numbers are int32_t, int64_t, float or double");
    T value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
      r = std::from_chars(begin, end, value, std::chars_format::general);
    } else {
      r = std::from_chars(begin, end, value);
    }
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
  } else {
    try {
      return framework::Json::Read<T>(text);
    } catch (const framework::JsonError&) {
      return std::nullopt;
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }
}

}  // namespace persistence
