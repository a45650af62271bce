/*
 * Parses text into integers, floating-point numbers and flags without consulting the process
 * locale, and masks listed words in a text. The integer parsers share ParseInteger, which reports
 * a bad shape through a flag and a bad range by exception, so each caller words its own format
 * error. Filter works on UTF-16 code units: it converts on entry, rewrites the text one listed
 * word after another, and converts back at the end.
 */
#include "framework/util/ConvertUtil.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <string>

#include "framework/util/Utf.h"

namespace framework {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

// The result is a view into the caller's text, not a copy; text of nothing but white space gives
// an empty view.
std::string_view ConvertUtil::TrimSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters fold; other bytes must be identical, so comparing the byte lengths first
// loses no match.
bool ConvertUtil::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The whole shape is checked before a value is computed. A returned 0 means nothing while formatOk
// is false, so callers must test the flag first.
int64_t ConvertUtil::ParseInteger(std::string_view s, int64_t min, uint64_t max, bool& formatOk) {
  formatOk = false;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  for (char c : s)
    if (!IsDigit(c)) return 0;
  formatOk = true;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  (void)end;
  // min itself may have no positive counterpart, so 1 is added before negating and again
  // afterwards: -2147483648 gives 2147483647, then 2147483648. With min 0 the unsigned sum wraps
  // to 0, so "-0" passes and "-1" overflows.
  uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : max;
  // from_chars leaves magnitude at 0 when the digits exceed 64 bits, so the error code has to be
  // tested as well as the limit.
  if (ec == std::errc::result_out_of_range || magnitude > limit)
    throw OverflowError("the value " + Quote(s) + " is out of range");
  // A magnitude of 2^63 does not fit int64_t, so one is taken off before the cast and again after
  // negating. Zero is handled apart because magnitude - 1 would wrap.
  if (negative) return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
  return static_cast<int64_t>(magnitude);
}

int32_t ConvertUtil::Str2Int(std::string_view str) {
  bool formatOk = false;
  int64_t v = ParseInteger(TrimSpace(str), std::numeric_limits<int32_t>::min(),
                           static_cast<uint64_t>(std::numeric_limits<int32_t>::max()), formatOk);
  if (!formatOk) throw FormatError("the text " + Quote(str) + " is not an integer");
  return static_cast<int32_t>(v);
}

int64_t ConvertUtil::Str2Long(std::string_view str) {
  // Only text of length zero gives 0; a lone space is trimmed to nothing later and ends in
  // FormatError.
  if (str.empty()) return 0;
  bool formatOk = false;
  int64_t v = ParseInteger(TrimSpace(str), std::numeric_limits<int64_t>::min(),
                           static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), formatOk);
  if (!formatOk) throw FormatError("the text " + Quote(str) + " is not an integer");
  return v;
}

double ConvertUtil::Str2Double(std::string_view str) {
  std::string_view s = TrimSpace(str);
  // Validate the invariant shape and collect the number without group separators.
  std::string clean;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
  bool digits = false;
  // Commas are dropped without checking group sizes: "1,234" collects 1234 and "1,2" collects 12,
  // while ",5" stops at once and is rejected for having no digit.
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      clean.push_back(s[i]);
      digits = true;
    } else if (s[i] == ',' && digits) {
      // a group separator counts only after a first digit of the integer part
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean.push_back(s[i++]);
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      clean.push_back(s[i]);
      digits = true;
    }
  }
  // One digit on either side of the point is enough, so "5." and ".5" pass and "." does not.
  if (!digits) throw FormatError("the text " + Quote(str) + " is not a number");
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
    size_t start = i;
    for (; i < s.size() && IsDigit(s[i]); ++i) clean.push_back(s[i]);
    if (i == start) throw FormatError("the text " + Quote(str) + " is not a number");
  }
  // Leftover characters such as the "px" of "12px" are rejected here, so strtod never sees names
  // like "inf" or hexadecimal forms.
  if (i != s.size()) throw FormatError("the text " + Quote(str) + " is not a number");
  // strtod in the "C" locale gives infinity on overflow and 0 or a subnormal on underflow.
  static const locale_t kC = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The end pointer is not needed, because clean holds nothing but a number whose shape was
  // checked above.
  return strtod_l(clean.c_str(), nullptr, kC);
}

float ConvertUtil::Str2Float(std::string_view str) { return static_cast<float>(Str2Double(str)); }

bool ConvertUtil::Str2Bool(std::string_view str) {
  if (str.empty()) return false;
  std::string_view s = TrimSpace(str);
  if (EqualsIgnoreCase(s, "true")) return true;
  if (EqualsIgnoreCase(s, "false")) return false;
  throw FormatError("the text " + Quote(str) + " is not a valid Boolean");
}

bool ConvertUtil::isCHS(char16_t character) { return character >= 0x4E00 && character <= 0x9FA5; }

namespace {

bool SameIgnoringCase(char16_t a, char16_t b) { return a == b || Utf::ToUpper(a) == Utf::ToUpper(b); }

size_t IndexOfIgnoreCase(const std::u16string& text, char16_t c, size_t start) {
  for (size_t i = start; i < text.size(); ++i)
    if (SameIgnoringCase(text[i], c)) return i;
  return std::u16string::npos;
}

void RemoveAll(std::u16string& word, const std::u16string& part) {
  // Erasing shifts the rest of the word down to pos, so the search resumes there and not behind
  // it.
  for (size_t pos = word.find(part); pos != std::u16string::npos; pos = word.find(part, pos))
    word.erase(pos, part.size());
}

}  // namespace

bool ConvertUtil::Filter(std::string_view content, std::span<const std::string> sensitive_word, std::string& result_str,
                         int /*filter_deep*/, std::string_view replace_str) {
  // The original text is stored first, so the caller has it when the word list is empty or when an
  // exception leaves the function later.
  result_str = std::string(content);
  if (sensitive_word.empty()) return false;
  std::u16string replacement = Utf::ToUtf16(replace_str);
  if (replacement.empty()) throw std::invalid_argument("Filter: the replacement text is empty");
  std::u16string text = Utf::ToUtf16(content);
  bool replaced = false;
  for (const std::string& entry : sensitive_word) {
    std::u16string word = Utf::ToUtf16(entry);
    // The replacement is cut out of the word before matching: with "*", the word "a*b" is looked
    // for as "ab", and the word "*" becomes empty and is skipped.
    RemoveAll(word, replacement);
    if (word.empty()) continue;
    // This check makes the loop below end. Each pass removes at least one character of the word
    // from the text and the replacement adds none back.
    for (char16_t r : replacement)
      if (IndexOfIgnoreCase(word, r, 0) != std::u16string::npos)
        throw std::invalid_argument("Filter: the replacement text shares a character with the word '" + entry + "'");
    // Match the whole word again and again from the start of the text, until it fails.
    for (;;) {
      size_t first = 0, previous = 0;
      bool matched = true;
      for (size_t k = 0; k < word.size(); ++k) {
        size_t start = k == 0 ? 0 : previous + 1;
        if (start >= text.size()) {
          matched = false;
          break;
        }
        size_t found = IndexOfIgnoreCase(text, word[k], start);
        if (found == std::u16string::npos) {
          matched = false;
          break;
        }
        // A distance of 1 means the two code units are adjacent; 2 leaves room for one other unit
        // and is accepted only when word[k] is an ideograph.
        if (k > 0 && found - previous > (isCHS(word[k]) ? 2u : 1u)) {
          matched = false;
          break;
        }
        if (k == 0) first = found;
        previous = found;
      }
      if (!matched) break;
      std::u16string next = text.substr(0, first);
      // A skipped unit inside the match is masked too: a match from 2 to 4 with "*" becomes "***".
      for (size_t n = first; n <= previous; ++n) next += replacement;
      next += text.substr(previous + 1);
      text = std::move(next);
      replaced = true;
    }
  }
  // The text is rebuilt even when nothing matched, so malformed UTF-8 in content comes out as
  // U+FFFD.
  result_str = Utf::ToUtf8(text);
  return replaced;
}

}  // namespace framework
