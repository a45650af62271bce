#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

/// The code point starting at byte `at` of UTF-8 text; `at` moves past it. A malformed sequence
/// reads as U+FFFD and moves one byte.
char32_t DecodeUtf8(std::string_view utf8, size_t& at);

/// Byte offsets of the grapheme cluster boundaries (ICU's character break rules), from 0 to the
/// text's length.
std::vector<size_t> GraphemeBoundaries(std::string_view utf8);

/// Byte offsets where a line may break (ICU's line break rules for the language: between Thai
/// words, between most CJK characters, after spaces), from after the first character to the
/// text's length. Never inside a grapheme cluster.
std::vector<size_t> LineBreaks(std::string_view utf8, std::string_view language);

}  // namespace engine
