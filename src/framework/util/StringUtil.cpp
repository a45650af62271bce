#include "framework/util/StringUtil.h"

#include <re2/re2.h>

#include <cstdio>
#include <stdexcept>

#include "engine/core/Random.h"
#include "framework/util/Culture.h"

namespace framework {
namespace {

// The decimal digits of a positive single-precision value rounded to 7 significant digits,
// halves up, and the power of ten of the first digit.
struct SevenDigits {
  std::string digits;  // exactly 7
  int exponent;
};

SevenDigits RoundToSevenDigits(float value) {
  // glibc prints the exact binary value; 60 digits cover every float of the money range, so the
  // 8th digit and everything after it are exact and the halves-up rule can be applied here.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.60e", static_cast<double>(value));
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all.push_back(*p);
  int exponent = std::atoi(p + 1);
  std::string digits = all.substr(0, 7);
  if (all[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1000000";
      ++exponent;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  return {digits, exponent};
}

// Fixed-point text of the rounded digits with `decimals` decimals, halves away from zero.
std::string Fixed(const SevenDigits& v, int decimals, const std::string& separator) {
  // Value = 0.d1d2...d7 x 10^(exponent + 1): `intDigits` digits stand before the point.
  int intDigits = v.exponent + 1;
  std::string digits = v.digits;
  // Pad so that every kept position exists.
  if (intDigits <= 0) {
    digits.insert(0, static_cast<size_t>(1 - intDigits), '0');
    intDigits = 1;
  }
  size_t keep = static_cast<size_t>(intDigits + decimals);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  bool roundUp = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++intDigits;
    } else {
      ++digits[i - 1];
    }
  }
  // Drop leading zeros of the integer part, keeping one.
  size_t lead = 0;
  while (static_cast<int>(lead) < intDigits - 1 && digits[lead] == '0') ++lead;
  std::string out = digits.substr(lead, static_cast<size_t>(intDigits) - lead);
  if (decimals > 0) out += separator + digits.substr(static_cast<size_t>(intDigits));
  return out;
}

}  // namespace

std::string StringUtil::FormatMoney(int64_t num, int fixedNum) {
  if (fixedNum < 0 || fixedNum > 99) throw std::invalid_argument("FormatMoney: fixedNum must be 0 to 99");
  if (num <= 999) return std::to_string(num);
  float divisor;
  const char* suffix;
  if (num <= 999999) {
    divisor = 1000.0f, suffix = "K";
  } else if (num <= 999999999) {
    divisor = 1000000.0f, suffix = "M";
  } else {
    divisor = 1000000000.0f, suffix = "B";
  }
  float quotient = static_cast<float>(num) / divisor;
  return Fixed(RoundToSevenDigits(quotient), fixedNum, Culture::decimalSeparator()) + suffix;
}

bool StringUtil::IsValidCPF(std::string_view v) {
  if (v.empty()) return false;
  static const RE2 kPlain("[0-9]{11}");
  static const RE2 kDotted(R"([0-9]{3}\.[0-9]{3}\.[0-9]{3}-[0-9]{2})");
  return RE2::FullMatch(v, kPlain) || RE2::FullMatch(v, kDotted);
}

bool StringUtil::IsValidCNPJ(std::string_view v) {
  if (v.empty()) return false;
  static const RE2 kPlain("[0-9]{14}");
  static const RE2 kDotted(R"([0-9]{2}\.[0-9]{3}\.[0-9]{3}/[0-9]{4}-[0-9]{2})");
  return RE2::FullMatch(v, kPlain) || RE2::FullMatch(v, kDotted);
}

std::string StringUtil::GenerateSecureHexString() {
  unsigned char bytes[32];
  engine::SecureRandomBytes(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

}  // namespace framework
