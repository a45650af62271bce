/*
 * Checks the exact text ToValueText makes for each kind of value, and that a text parses back
 * unchanged. Plain texts stay bare, without quotes or escapes, while records and lists become
 * compact JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveRecords.h"
#include "persistence/ValueText.h"

namespace persistence {
namespace {

using namespace std::literals;

TEST(ValueText, EveryValueTypeHasItsExactText) {
  struct Case {
    const char* type;
    std::function<std::string()> text;
    const char* expected;
  };
  // Pointer and array are separate cases because in C++ a char pointer converts to bool more
  // readily than to a string class. A missing overload could therefore compile and give "1"
  // instead of "fr".
  const char* cText = "fr";
  const char cArray[] = "fr";
  // The float 0.1f must print as "0.1" and not with the extra digits it shows when widened to
  // double. 9000000000 does not fit in 32 bits, so it catches a narrowing conversion.
  const Case cases[] = {
      {"bool true", [] { return ToValueText(true); }, "1"},
      {"bool false", [] { return ToValueText(false); }, "0"},
      {"int32_t", [] { return ToValueText(int32_t{-5}); }, "-5"},
      {"int32_t max", [] { return ToValueText(std::numeric_limits<int32_t>::max()); }, "2147483647"},
      {"int64_t", [] { return ToValueText(int64_t{9000000000}); }, "9000000000"},
      {"float", [] { return ToValueText(0.1f); }, "0.1"},
      {"double", [] { return ToValueText(0.1); }, "0.1"},
      {"double whole", [] { return ToValueText(3.0); }, "3"},
      {"std::string", [] { return ToValueText("fr"s); }, "fr"},
      {"std::string_view", [] { return ToValueText("fr"sv); }, "fr"},
      {"const char*", [&] { return ToValueText(cText); }, "fr"},
      {"char array", [&] { return ToValueText(cArray); }, "fr"},
      {"text with quotes", [] { return ToValueText("a \"b\""sv); }, "a \"b\""},
      {"record",
       [] {
         return ToValueText(RobotProperty{true, 2, 3});
       },
       R"({"unlock":true,"speed_level":2,"carry_level":3})"},
      {"list",
       [] {
         return ToValueText(std::vector<int32_t>{1, 2});
       },
       "[1,2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text(), c.expected) << c.type;
  // A text of any type reads back as the same std::string.
  EXPECT_EQ(ParseValueText<std::string>(ToValueText("fr"sv)), "fr");
}

}  // namespace
}  // namespace persistence
