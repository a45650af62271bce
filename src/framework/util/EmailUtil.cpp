#include "framework/util/EmailUtil.h"

#include <idn2.h>
#include <re2/re2.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "framework/util/Utf.h"

namespace framework {
namespace {

// White space as the address rules count it: the ASCII controls tab to carriage return, space,
// U+0085 and the Unicode separators (which include U+00A0).
bool IsWhiteSpace(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsBlank(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size())
    if (!IsWhiteSpace(Utf::DecodeNext(text, pos))) return false;
  return true;
}

// The ASCII form of a domain by the IDNA (UTS #46, non-transitional) mapping, or nothing when it is
// no valid domain name.
std::optional<std::string> DomainToAscii(const std::string& domain) {
  char* out = nullptr;
  int rc = idn2_to_ascii_8z(domain.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  std::unique_ptr<char, void (*)(void*)> owned(out, std::free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  std::string ascii(out);
  // An empty label ("a..b", ".a") is no domain name; a single final dot (the root) is allowed.
  std::string_view labels(ascii);
  if (!labels.empty() && labels.back() == '.') labels.remove_suffix(1);
  size_t start = 0;
  for (;;) {
    size_t dot = labels.find('.', start);
    size_t end = dot == std::string_view::npos ? labels.size() : dot;
    if (end == start) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return ascii;
}

}  // namespace

bool EmailUtil::IsValidEmail(std::string_view email) {
  if (email.empty() || IsBlank(email)) return false;
  // The first at-sign and everything after it ("." stops at a line feed).
  static const RE2 kDomain("(@)(.+)$");
  re2::StringPiece at, rest;
  std::string text(email);
  if (RE2::PartialMatch(text, kDomain, &at, &rest)) {
    auto ascii = DomainToAscii(std::string(rest.data(), rest.size()));
    if (!ascii) return false;
    size_t atPos = static_cast<size_t>(at.data() - text.data());
    text = text.substr(0, atPos + 1) + *ascii;
  }
  // [^@\s] with \s as above.
  static const RE2 kShape(R"(^[^@\t-\r \x{85}\p{Z}]+@[^@\t-\r \x{85}\p{Z}]+\.[^@\t-\r \x{85}\p{Z}]+$)");
  return RE2::FullMatch(text, kShape);
}

}  // namespace framework
