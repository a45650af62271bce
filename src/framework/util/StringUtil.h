#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

/// Money text and a few text checks.
class StringUtil {
 public:
  StringUtil() = delete;

  /// A 64-bit amount as text: up to 999 the plain integer; otherwise divided (in single precision)
  /// by 1,000, 1,000,000 or 1,000,000,000 with `fixedNum` decimals and the suffix "K", "M" or "B".
  /// The quotient is rounded to 7 significant digits first, then to `fixedNum` decimals, halves
  /// away from zero (1250 gives "1.3K", 999950 gives "1000.0K"). The decimal separator is
  /// Culture's. `fixedNum` must be 0 to 99 (std::invalid_argument otherwise).
  static std::string FormatMoney(int64_t num, int fixedNum);

  /// Eleven digits, or "ddd.ddd.ddd-dd" (a format check, no check digits).
  static bool IsValidCPF(std::string_view v);
  /// Fourteen digits, or "dd.ddd.ddd/dddd-dd".
  static bool IsValidCNPJ(std::string_view v);

  /// 32 bytes from the cryptographic random source as 64 lowercase hex digits.
  static std::string GenerateSecureHexString();
};

}  // namespace framework
