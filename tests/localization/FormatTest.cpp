/*
 * Pins down placeholder filling at two levels. The first test runs CompositeFormat directly over a
 * table of formats. The others go through a localization table, where LocalizationUtil and
 * Localization look up a key's text in the current language before filling it. The levels differ
 * in strictness: GetLocalValue leaves text without an opening brace alone, while Format parses
 * whatever it finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalizationFixture.h"
#include "framework/util/Culture.h"
#include "framework/util/StringUtil.h"
#include "localization/CompositeFormat.h"
#include "localization/LocalizationUtil.h"

namespace localization::test {
namespace {

struct FormatCase {
  const char* format;
  // Views of string literals, so they stay valid for the whole run.
  std::vector<std::string_view> values;
  const char* expected;  // null: a FormatError
};

// Doubled braces are read in pairs from the left: "{{{0}}}" is an escaped "{", then the
// placeholder, then an escaped "}", giving "{x}". A width is a minimum, padding left when positive
// and right when negative; "abcd" in width 3 is not cut. The index must follow the brace directly,
// so "{0 }" works and "{ 0}" throws. Surplus values are ignored, but an index without a value is
// an error.
TEST(CompositeFormat, FillsPlaceholdersAndUnescapesBraces) {
  const FormatCase cases[] = {
      {"Level {0}", {"7"}, "Level 7"},
      {"{0} > {1}", {"1.5", "2"}, "1.5 > 2"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}", {"x"}, "xx"},
      {"no placeholder", {"dropped"}, "no placeholder"},
      {"{{0}}", {"x"}, "{0}"},
      {"{{{0}}}", {"x"}, "{x}"},
      {"a }} b {{ c", {}, "a } b { c"},
      {"{0 }", {"x"}, "x"},
      {"[{0,4}]", {"ab"}, "[  ab]"},
      {"[{0,-4}]", {"ab"}, "[ab  ]"},
      {"[{0, 3 }]", {"abcd"}, "[abcd]"},
      {"[{0,3}]", {"日本"}, "[ 日本]"},  // width counts characters, not bytes
      {"{0:D2}", {"5"}, "5"},            // a format part means nothing for a text value
      {"{0,3:x}", {"5"}, "  5"},
      {"ステージ{0}", {"3"}, "ステージ3"},
      {"", {}, ""},
      {"{1}", {"only one"}, nullptr},
      {"{0}", {}, nullptr},
      {"{", {}, nullptr},
      {"}", {}, nullptr},
      {"a { b", {"x"}, nullptr},
      {"a } b", {"x"}, nullptr},
      {"{}", {"x"}, nullptr},
      {"{ 0}", {"x"}, nullptr},
      {"{-1}", {"x"}, nullptr},
      {"{x}", {"x"}, nullptr},
      {"{0", {"x"}, nullptr},
      {"{0,}", {"x"}, nullptr},
      {"{0,-}", {"x"}, nullptr},
      {"{0:{}", {"x"}, nullptr},
      {"{1000000}", {"x"}, nullptr},
      {"{0,1000000}", {"x"}, nullptr},
  };
  for (const FormatCase& c : cases) {
    // Names the format in a failure message, since all cases share the same two assertions.
    SCOPED_TRACE(c.format);
    if (c.expected) {
      EXPECT_EQ(CompositeFormat(c.format, c.values), c.expected);
    } else {
      EXPECT_THROW(CompositeFormat(c.format, c.values), FormatError);
    }
  }
}

class LocalizationUtilFormatTest : public LocalizationTest {
 protected:
  LocalizationUtilFormatTest() {
    // The table is written before Init so that Init can load it. "closing", "bad", "empty" and
    // "three" have no Spanish cell, which the fallback test relies on.
    WriteResource("Config/LanguageConfig.json",
                  Table({Row("one", {{"English", "Level {0}"}, {"Spanish", "Nivel {0}"}}),
                         Row("two", {{"English", "{0} > {1}"}, {"Spanish", "de {0} a {1}"}}),
                         Row("plain", {{"English", "FREE"}, {"Spanish", "GRATIS"}}),
                         Row("closing", {{"English", "a } b"}}), Row("bad", {{"English", "{1} missing"}}),
                         Row("empty", {{"English", ""}}), Row("three", {{"English", "{0}-{1}-{2}"}})}));
    Localization::Init("en", LanguagePathConfig{});
  }
};

// A missing key and an empty text both give "" however many values are passed. After SetLanguage
// the next lookup already uses the new language.
TEST_F(LocalizationUtilFormatTest, ValuesAreFilledInOnlyWhenTheTextHasABrace) {
  EXPECT_EQ(LocalizationUtil::GetLocalValue("one"), "Level {0}");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("one", "3"), "Level 3");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("two", "1", "2"), "1 > 2");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("one", "3", "extra"), "Level 3");  // unused values are dropped
  EXPECT_EQ(LocalizationUtil::GetLocalValue("plain", "ignored"), "FREE");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("closing", "x"), "a } b");  // no "{": shown as it is
  EXPECT_EQ(LocalizationUtil::GetLocalValue("missing", "x"), "");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("empty", "x", "y"), "");
  Localization::SetLanguage("es");
  EXPECT_EQ(LocalizationUtil::GetLocalValue("two", "1", "2"), "de 1 a 2");
}

// "bad" asks for index 1, but a single value provides index 0 alone; "two" fails for the same
// reason.
TEST_F(LocalizationUtilFormatTest, PlaceholdersThatDoNotFitTheValuesThrowToTheCaller) {
  EXPECT_THROW(LocalizationUtil::GetLocalValue("bad", "x"), FormatError);
  EXPECT_THROW(LocalizationUtil::GetLocalValue("two", "only one"), FormatError);
  // Holds one value despite its name; the throw below comes from the lone "}" in "a } b", not from
  // a lack of values.
  const std::string_view none[] = {"x"};
  EXPECT_THROW(Localization::Format("closing", none), FormatError);  // Format always formats
  EXPECT_THROW(Localization::Format("one", {}), FormatError);
  const std::string_view values[] = {"1", "2", "3"};
  EXPECT_EQ(Localization::Format("three", values), "1-2-3");
  EXPECT_EQ(Localization::Format("missing", values), "");
}

// An empty text counts as missing here, so the key itself is returned. In Spanish, "bad" gives its
// key and not the English "{1} missing".
TEST_F(LocalizationUtilFormatTest, GetFillValueFallsBackToTheKey) {
  EXPECT_EQ(LocalizationUtil::GetFillValue("plain"), "FREE");
  EXPECT_EQ(LocalizationUtil::GetFillValue("missing key"), "missing key");
  EXPECT_EQ(LocalizationUtil::GetFillValue("empty"), "empty");
  Localization::SetLanguage("es");
  EXPECT_EQ(LocalizationUtil::GetFillValue("bad"), "bad");  // no Spanish cell
}

// With one decimal 1250 is 1.25K, rounded to "1.3K", while 999 stays below the first suffix and is
// written plainly.
TEST_F(LocalizationUtilFormatTest, MoneyTextsKeepTheCultureTheyWereWrittenWith) {
  EXPECT_EQ(LocalizationUtil::GetLocalValue("two", framework::StringUtil::FormatMoney(1250, 1),
                                            framework::StringUtil::FormatMoney(999, 1)),
            "1.3K > 999");
  // The separator is process-wide, so it is put back before the check. The text still has its
  // comma then, because it was fixed when FormatMoney ran.
  framework::Culture::SetDecimalSeparator(",");
  std::string comma = LocalizationUtil::GetLocalValue("one", framework::StringUtil::FormatMoney(2500000, 1));
  framework::Culture::SetDecimalSeparator(".");
  EXPECT_EQ(comma, "Level 2,5M");
}

}  // namespace
}  // namespace localization::test
