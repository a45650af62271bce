/*
 * Pins down the text that StringUtil builds or accepts: shortened money amounts, tax number shapes
 * and random hex strings. The money cases run through a parameterised fixture that switches the
 * decimal separator held by Culture and puts "." back afterwards, since later tests could
 * otherwise inherit ",".
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "framework/util/Culture.h"
#include "framework/util/StringUtil.h"

namespace {

using framework::Culture;
using framework::StringUtil;

struct MoneyCase {
  int64_t num;
  int fixedNum;
  const char* point;  // with "." as the decimal separator
  const char* comma;  // with ","
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MoneyCase; without it a failing case is printed as raw bytes.
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << "FormatMoney(" << c.num << ", " << c.fixedNum << ")"; }

class FormatMoney : public ::testing::TestWithParam<MoneyCase> {
 protected:
  void TearDown() override { Culture::SetDecimalSeparator("."); }
};

TEST_P(FormatMoney, WithEitherSeparator) {
  const MoneyCase& c = GetParam();
  Culture::SetDecimalSeparator(".");
  EXPECT_EQ(StringUtil::FormatMoney(c.num, c.fixedNum), c.point);
  Culture::SetDecimalSeparator(",");
  EXPECT_EQ(StringUtil::FormatMoney(c.num, c.fixedNum), c.comma);
}

// The unit is picked from the unrounded amount: 999'950 is below a million, so it is divided by
// 1'000 and 999.95 then rounds up to 1000.0K. The quotient keeps about seven significant digits,
// hence 9223372000.0B for the largest int64_t.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatMoney,
    ::testing::Values(MoneyCase{999, 1, "999", "999"}, MoneyCase{-5, 1, "-5", "-5"},
                      MoneyCase{-1'500'000, 1, "-1500000", "-1500000"},  // negative amounts are never divided
                      MoneyCase{0, 1, "0", "0"}, MoneyCase{1'000, 1, "1.0K", "1,0K"},
                      MoneyCase{1'040, 1, "1.0K", "1,0K"},
                      MoneyCase{1'050, 1, "1.1K", "1,1K"},  // 1.0499999 reads as 1.050000 at 7 digits
                      MoneyCase{1'250, 1, "1.3K", "1,3K"},  // halves away from zero
                      MoneyCase{12'345, 1, "12.3K", "12,3K"}, MoneyCase{999'950, 1, "1000.0K", "1000,0K"},  // not 1.0M
                      MoneyCase{999'999, 1, "1000.0K", "1000,0K"}, MoneyCase{1'000'000, 1, "1.0M", "1,0M"},
                      MoneyCase{123'456'789, 1, "123.5M", "123,5M"}, MoneyCase{2'500'000'000, 1, "2.5B", "2,5B"},
                      MoneyCase{std::numeric_limits<int64_t>::max(), 1, "9223372000.0B", "9223372000,0B"},
                      MoneyCase{1'250, 0, "1K", "1K"}, MoneyCase{1'500, 0, "2K", "2K"},
                      MoneyCase{1'234, 3, "1.234K", "1,234K"}, MoneyCase{1'050, 9, "1.050000000K", "1,050000000K"}));

TEST(FormatMoneyArguments, DecimalsOutOfRange) {
  EXPECT_THROW(StringUtil::FormatMoney(1'000, -1), std::invalid_argument);
  EXPECT_THROW(StringUtil::FormatMoney(1'000, 100), std::invalid_argument);
}

TEST(StringUtilTest, TaxIdFormats) {
  struct Case {
    const char* text;
    bool cpf;
    bool cnpj;
  };
  // Only the shape counts: 11 bare digits or 3.3.3-2 for a CPF, 14 bare digits or 2.3.3/4-2 for a
  // CNPJ. The whole string must match, so a trailing newline or leading space is refused.
  const Case cases[] = {
      {"", false, false},
      {"12345678901", true, false},
      {"123.456.789-01", true, false},
      {"1234567890", false, false},
      {"123456789012", false, false},
      {"123.456.789/01", false, false},
      {"123-456-789.01", false, false},
      {"1234567890123a", false, false},
      {"12345678901234", false, true},
      {"12.345.678/0001-95", false, true},
      {"12.345.678-0001/95", false, false},
      {"12345678901\n", false, false},
      {" 12345678901", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtil::IsValidCPF(c.text), c.cpf) << '"' << c.text << '"';
    EXPECT_EQ(StringUtil::IsValidCNPJ(c.text), c.cnpj) << '"' << c.text << '"';
  }
}

TEST(StringUtilTest, SecureHexString) {
  std::set<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    std::string s = StringUtil::GenerateSecureHexString();
    // 64 hex digits carry 32 bytes, so two equal strings among four would mean a broken generator,
    // not bad luck.
    ASSERT_EQ(s.size(), 64u);
    EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << s;
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
