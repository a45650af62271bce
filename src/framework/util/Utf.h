#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

/// UTF-8 / UTF-16 conversions. Text is UTF-8 everywhere in the game; operations whose positions
/// count UTF-16 code units (the word filter) convert at their edges.
class Utf {
 public:
  /// Decode one code point at `pos` and advance it; an invalid or truncated sequence yields
  /// U+FFFD and advances by one byte.
  static char32_t DecodeNext(std::string_view text, size_t& pos);
  /// Append a code point as UTF-8 (surrogates and values above U+10FFFF become U+FFFD).
  static void AppendUtf8(std::string& out, char32_t cp);

  static std::u16string ToUtf16(std::string_view text);
  /// Lone surrogates become U+FFFD.
  static std::string ToUtf8(std::u16string_view text);

  /// Simple (one-to-one) upper-case mapping of a UTF-16 code unit, as ordinal case-insensitive
  /// comparison uses it. Surrogates map to themselves.
  static char16_t ToUpper(char16_t c);
};

}  // namespace framework
