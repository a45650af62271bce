/*
 * Pins down, mostly with tables of inputs and expected results, how text becomes integers,
 * floating-point numbers, booleans and enum values, and how the word filter masks text. Text of
 * the wrong shape and integers that do not fit raise different errors, and the tables keep the two
 * apart. The enum test relies on a name table that specialises a framework template, so the
 * unnamed namespace is closed and reopened around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/util/ConvertUtil.h"

namespace {

using framework::ConvertUtil;
using framework::FormatError;
using framework::OverflowError;

// Tells the integer test whether to compare a value or which of the two exceptions to expect.
enum class Outcome { Value, Format, Overflow };

// Each row goes through both parsers, since the same text can fit 64 bits but not 32. The value
// columns are ignored unless the matching outcome is Value.
TEST(ConvertUtilTest, Str2IntAndStr2Long) {
  struct Case {
    const char* text;
    Outcome asInt;
    int32_t intValue;
    Outcome asLong;
    int64_t longValue;
  };
  // White space around the number, one sign and leading zeros are accepted, but no space after the
  // sign. 2147483648 is one above the 32-bit maximum, so it overflows there and is still a plain
  // 64-bit value.
  const Case cases[] = {
      {" 42 ", Outcome::Value, 42, Outcome::Value, 42},
      {"+7", Outcome::Value, 7, Outcome::Value, 7},
      {"-0", Outcome::Value, 0, Outcome::Value, 0},
      {"\t-15\r\n", Outcome::Value, -15, Outcome::Value, -15},
      {"007", Outcome::Value, 7, Outcome::Value, 7},
      {"2147483647", Outcome::Value, 2147483647, Outcome::Value, 2147483647},
      {"-2147483648", Outcome::Value, std::numeric_limits<int32_t>::min(), Outcome::Value, -2147483648LL},
      {"2147483648", Outcome::Overflow, 0, Outcome::Value, 2147483648LL},
      {"-9223372036854775808", Outcome::Overflow, 0, Outcome::Value, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", Outcome::Overflow, 0, Outcome::Overflow, 0},
      {"99999999999999999999999", Outcome::Overflow, 0, Outcome::Overflow, 0},
      {"", Outcome::Format, 0, Outcome::Value, 0},  // empty: an error for Str2Int, 0 for Str2Long
      {"   ", Outcome::Format, 0, Outcome::Format, 0},
      {"1.5", Outcome::Format, 0, Outcome::Format, 0},
      {"1,000", Outcome::Format, 0, Outcome::Format, 0},
      {"+", Outcome::Format, 0, Outcome::Format, 0},
      {"- 1", Outcome::Format, 0, Outcome::Format, 0},
      {"1 2", Outcome::Format, 0, Outcome::Format, 0},
      {"0x10", Outcome::Format, 0, Outcome::Format, 0},
      {"١٢", Outcome::Format, 0, Outcome::Format, 0},  // only invariant digits
  };
  for (const Case& c : cases) {
    // Puts the input in quotes into any failure message, so that empty and blank rows can be told
    // apart.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    switch (c.asInt) {
      case Outcome::Value: EXPECT_EQ(ConvertUtil::Str2Int(c.text), c.intValue); break;
      case Outcome::Format: EXPECT_THROW(ConvertUtil::Str2Int(c.text), FormatError); break;
      case Outcome::Overflow: EXPECT_THROW(ConvertUtil::Str2Int(c.text), OverflowError); break;
    }
    switch (c.asLong) {
      case Outcome::Value: EXPECT_EQ(ConvertUtil::Str2Long(c.text), c.longValue); break;
      case Outcome::Format: EXPECT_THROW(ConvertUtil::Str2Long(c.text), FormatError); break;
      case Outcome::Overflow: EXPECT_THROW(ConvertUtil::Str2Long(c.text), OverflowError); break;
    }
  }
}

TEST(ConvertUtilTest, Str2DoubleAndStr2Float) {
  // Commas are skipped wherever they follow a digit of the whole part, without checking groups of
  // three: "1,0,0" is 100. A comma before the first digit or after the decimals is an error, as
  // the list of bad texts shows.
  const std::pair<const char*, double> values[] = {
      {"1.5", 1.5}, {" -2.25 ", -2.25}, {"+3", 3.0},       {"1,000.5", 1000.5}, {"1,0,0", 100.0}, {".5", 0.5},
      {"5.", 5.0},  {"1e3", 1000.0},    {"2.5E-2", 0.025}, {"-1.5e+2", -150.0}, {"0.1", 0.1},     {"007.50", 7.5},
  };
  for (auto [text, value] : values) {
    // The comparison is exact, with no tolerance, so the parser has to return the nearest double.
    EXPECT_EQ(ConvertUtil::Str2Double(text), value) << text;
    EXPECT_EQ(ConvertUtil::Str2Float(text), static_cast<float>(value)) << text;
  }
  // Unlike the integer parsers, these do not throw when the number is too large: they give a
  // signed infinity, and a number too small gives 0. 1e39 fits a double but passes the float
  // maximum of about 3.4e38.
  EXPECT_EQ(ConvertUtil::Str2Double("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ConvertUtil::Str2Double("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ConvertUtil::Str2Double("1e-400"), 0.0);
  EXPECT_EQ(ConvertUtil::Str2Float("1e39"), std::numeric_limits<float>::infinity());
  for (const char* bad : {"", " ", "abc", ",5", "1.2.3", "1e", "1e+", "e5", ".", "-", "1.5f", "NaN", "Infinity",
                          "0x1p3", "1 000", "1.5,"}) {
    EXPECT_THROW(ConvertUtil::Str2Double(bad), FormatError) << '"' << bad << '"';
    EXPECT_THROW(ConvertUtil::Str2Float(bad), FormatError) << '"' << bad << '"';
  }
}

TEST(ConvertUtilTest, Str2Bool) {
  // Case and surrounding spaces are ignored. Empty text counts as false, while text of only spaces
  // is an error, the same split as in Str2Long.
  const std::pair<const char*, bool> values[] = {{"true", true},   {"TRUE", true},   {" True ", true},
                                                 {"false", false}, {"FaLsE", false}, {"", false}};
  for (auto [text, value] : values) EXPECT_EQ(ConvertUtil::Str2Bool(text), value) << '"' << text << '"';
  for (const char* bad : {"1", "0", "yes", "t", "true!", "  "})
    EXPECT_THROW(ConvertUtil::Str2Bool(bad), FormatError) << '"' << bad << '"';
}

// The 8-bit base sets the limit for numeric text: 127 is the largest value that fits.
enum class Head : int8_t { Drill = 1, Shovel = 2, Crystal = 3 };

}  // namespace

// A specialisation must be declared in a namespace that encloses the template, and before
// ParseEnum first uses it for Head.
template <>
struct framework::EnumNames<Head> {
  static constexpr framework::EnumEntry<Head> entries[] = {
      {"Drill", Head::Drill}, {"Shovel", Head::Shovel}, {"Crystal", Head::Crystal}};
};

namespace {

// Text may be a name in any case or a number. A number need not belong to a named entry, so "9"
// gives a Head of 9, but "128" does not fit int8_t and overflows.
TEST(ConvertUtilTest, ParseEnum) {
  const std::pair<const char*, Head> values[] = {{"Drill", Head::Drill},       {"shovel", Head::Shovel},
                                                 {" CRYSTAL ", Head::Crystal}, {"2", Head::Shovel},
                                                 {"+3", Head::Crystal},        {"9", static_cast<Head>(9)}};
  for (auto [text, value] : values) EXPECT_EQ(ConvertUtil::ParseEnum<Head>(text), value) << text;
  for (const char* bad : {"", "Hammer", "Drill,Shovel", "1a"})
    EXPECT_THROW(ConvertUtil::ParseEnum<Head>(bad), std::invalid_argument) << '"' << bad << '"';
  EXPECT_THROW(ConvertUtil::ParseEnum<Head>("128"), OverflowError);
}

// The range runs from U+4E00 to U+9FA5 with both ends included; the code points just outside it
// are refused.
TEST(ConvertUtilTest, IsCHS) {
  EXPECT_TRUE(ConvertUtil::isCHS(u'\u4E00'));
  EXPECT_TRUE(ConvertUtil::isCHS(u'猫'));
  EXPECT_TRUE(ConvertUtil::isCHS(u'\u9FA5'));
  EXPECT_FALSE(ConvertUtil::isCHS(u'\u9FA6'));
  EXPECT_FALSE(ConvertUtil::isCHS(u'\u4DFF'));
  EXPECT_FALSE(ConvertUtil::isCHS(u'a'));
}

TEST(ConvertUtilTest, Filter) {
  struct Case {
    const char* content;
    std::vector<std::string> words;
    const char* replacement;
    const char* result;
    bool replaced;
  };
  // Masking works by position: in "猫x狗" the skipped letter is covered as well, giving three marks.
  // In "aXab" the search settles on the first "a", finds no "b" after it and gives up, so the
  // later "ab" stays.
  const Case cases[] = {
      {"abc", {"b"}, "*", "a*c", true},
      {"猫x狗", {"猫狗"}, "*", "***", true},       // one character may stand between two ideographs
      {"猫xy狗", {"猫狗"}, "*", "猫xy狗", false},  // but not two
      {"axb", {"ab"}, "*", "axb", false},          // Latin letters must be adjacent
      {"ABC abc", {"bc"}, "#", "A## a##", true},   // every occurrence, ignoring case
      {"Ärger", {"äR"}, "*", "**ger", true},       // case beyond ASCII
      {"bad word", {"bad", "word"}, "*", "*** ****", true},
      {"bad", {"b*ad"}, "*", "***", true},   // the replacement is taken out of the word first
      {"bad", {"*"}, "*", "bad", false},     // a word of only the replacement is skipped
      {"aXab", {"ab"}, "*", "aXab", false},  // only the first occurrence of the first letter is tried
      {"hello", {}, "*", "hello", false},
      {"", {"a"}, "*", "", false},
      {"ab😀cd", {"cd"}, "-", "ab😀--", true},
      {"abc", {"bc"}, "<>", "a<><>", true},  // one copy of the replacement per covered position
  };
  for (const Case& c : cases) {
    // Starts with text that no row expects, so a call that failed to write its result would show
    // up even where nothing is replaced.
    std::string result = "untouched";
    bool replaced = ConvertUtil::Filter(c.content, c.words, result, 0, c.replacement);
    EXPECT_EQ(result, c.result) << c.content;
    EXPECT_EQ(replaced, c.replaced) << c.content;
  }
}

// Both calls throw although text and word are ordinary. "A" differs from a letter of the word only
// in case, which the filter ignores, and one empty copy per position would delete the characters
// instead of masking them.
TEST(ConvertUtilTest, FilterRejectsAReplacementThatCouldMatchAgain) {
  std::string result;
  const std::vector<std::string> words{"ab"};
  EXPECT_THROW(ConvertUtil::Filter("ab", words, result, 0, ""), std::invalid_argument);
  EXPECT_THROW(ConvertUtil::Filter("ab", words, result, 0, "A"), std::invalid_argument);
}

}  // namespace
