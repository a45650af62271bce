#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/util/EnumNames.h"

namespace framework {

/// Text that is not in the expected format.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A number too large or too small for its type.
class OverflowError : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

/// Text to number, flag and enumeration conversions in the invariant culture (digits 0-9, "." as
/// the decimal point, "," as the group separator), and the sensitive-word filter. White space
/// around numbers and flags is the ASCII set (tab, line feed, vertical tab, form feed, carriage
/// return, space).
class ConvertUtil {
 public:
  ConvertUtil() = delete;

  /// [ws][+|-]digits[ws] as a 32-bit integer. FormatError for the empty text or any other text,
  /// OverflowError out of range.
  static int32_t Str2Int(std::string_view str);
  /// As Str2Int with 64 bits, except that the empty text gives 0.
  static int64_t Str2Long(std::string_view str);
  /// [ws][+|-]digits with "," groups (after a first digit), an optional "." and fraction, an
  /// optional exponent, [ws]. Values beyond the double range read as infinity. FormatError otherwise.
  static double Str2Double(std::string_view str);
  /// The Str2Double value narrowed to single precision.
  static float Str2Float(std::string_view str);
  /// The empty text gives false; otherwise "true" or "false" in any letter case with white space
  /// around it. FormatError for anything else.
  static bool Str2Bool(std::string_view str);

  /// The enumeration value whose name (ignoring case) or number the text gives (white space around
  /// it is ignored). std::invalid_argument for a name the enumeration lacks, OverflowError for a
  /// number outside its underlying type. The names come from EnumNames<E>.
  template <typename E>
    requires std::is_enum_v<E>
  static E ParseEnum(std::string_view value);

  /// Whether a UTF-16 code unit is a basic CJK ideograph (U+4E00 to U+9FA5).
  static bool isCHS(char16_t character);

  /// Replace each occurrence of a listed word by one copy of `replace_str` per position it covers;
  /// returns whether anything was replaced, the text in `result_str`. Positions count UTF-16 code
  /// units; the characters of a word match ignoring case and must stand next to each other, except
  /// that one other character may stand between two matched CJK ideographs. `filter_deep` has no
  /// effect. `replace_str` must be non-empty and share no character (ignoring case) with any word,
  /// else std::invalid_argument (the replacement could otherwise match again forever).
  static bool Filter(std::string_view content, std::span<const std::string> sensitive_word, std::string& result_str,
                     int filter_deep, std::string_view replace_str);

 private:
  static std::string_view TrimSpace(std::string_view s);
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  /// [+|-]digits (already trimmed) as an integer in [min, max].
  static int64_t ParseInteger(std::string_view s, int64_t min, uint64_t max, bool& formatOk);
};

template <typename E>
  requires std::is_enum_v<E>
E ConvertUtil::ParseEnum(std::string_view value) {
  using U = std::underlying_type_t<E>;
  static_assert(std::is_signed_v<U> || sizeof(U) < 8, "64-bit unsigned enumerations are not supported");
  std::string_view s = TrimSpace(value);
  if (s.empty()) throw std::invalid_argument("ParseEnum: the text is empty");
  if ((s[0] >= '0' && s[0] <= '9') || s[0] == '-' || s[0] == '+') {
    bool formatOk = false;
    int64_t n = ParseInteger(s, static_cast<int64_t>(std::numeric_limits<U>::min()),
                             static_cast<uint64_t>(std::numeric_limits<U>::max()), formatOk);
    if (formatOk) return static_cast<E>(static_cast<U>(n));
  }
  for (const auto& entry : EnumNames<E>::entries)
    if (EqualsIgnoreCase(entry.name, s)) return entry.value;
  throw std::invalid_argument("ParseEnum: requested value '" + std::string(s) + "' was not found");
}

}  // namespace framework
