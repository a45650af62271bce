/*
 * Walks the format text once from left to right with one byte offset. Literal bytes and doubled
 * braces are copied; a placeholder is parsed to its closing brace, then replaced by its padded
 * value. The first problem throws through Fail, so no partial text is returned.
 */
#include "localization/CompositeFormat.h"

#include <fmt/format.h>

namespace localization {
namespace {

// The same bounds as the common platform formatter: larger numbers are format errors.
constexpr size_t kMaxIndex = 1'000'000;
constexpr size_t kMaxWidth = 1'000'000;

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others gives one per code
    // point, so a two-byte "é" counts 1.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

[[noreturn]] void Fail(std::string_view format, size_t at, std::string_view problem) {
  throw FormatError(fmt::format("format text \"{}\": {} at offset {}", format, problem, at));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CompositeFormat(std::string_view format, std::span<const std::string_view> values) {
  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  const size_t n = format.size();
  auto skipSpaces = [&] {
    while (i < n && format[i] == ' ') ++i;
  };
  auto readNumber = [&](size_t limit, std::string_view what) {
    size_t value = 0;
    if (i >= n || !IsDigit(format[i])) Fail(format, i, fmt::format("a placeholder needs {}", what));
    while (i < n && IsDigit(format[i])) {
      value = value * 10 + static_cast<size_t>(format[i] - '0');
      // Tested after each digit, so a long run of digits cannot overflow `value`. The limit itself
      // is refused: 999999 passes, 1000000 fails.
      if (value >= limit) Fail(format, i, fmt::format("the {} is too large", what));
      ++i;
    }
    return value;
  };

  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      Fail(format, i, "an unpaired '}'");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    // Tested before a placeholder is begun, so "{{0}}" gives the text "{0}", while "{{{0}}}" gives
    // the value between two literal braces.
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t start = i;
    ++i;  // the '{'
    size_t index = readNumber(kMaxIndex, "an index");
    skipSpaces();
    bool leftAlign = false;
    size_t width = 0;
    if (i < n && format[i] == ',') {
      ++i;
      skipSpaces();
      if (i < n && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      width = readNumber(kMaxWidth, "an alignment");
      skipSpaces();
    }
    if (i < n && format[i] == ':') {
      ++i;
      // The first '}' ends the placeholder; a doubled brace is no escape in here.
      while (i < n && format[i] != '}') {
        if (format[i] == '{') Fail(format, i, "a '{' inside a placeholder's format");
        ++i;
      }
    }
    if (i >= n || format[i] != '}') Fail(format, start, "an unclosed placeholder");
    ++i;  // the '}'
    if (index >= values.size())
      Fail(format, start, fmt::format("placeholder {{{}}} has no value ({} given)", index, values.size()));
    std::string_view value = values[index];
    size_t length = CodePoints(value);
    // Compared before subtracting, as size_t would wrap. A value longer than the width is kept
    // whole; "abc" in "{0,5}" gets two leading spaces.
    size_t pad = width > length ? width - length : 0;
    if (!leftAlign) out.append(pad, ' ');
    out.append(value);
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

}  // namespace localization
