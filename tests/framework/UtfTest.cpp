/*
 * Checks that UTF-8 text survives the trip to UTF-16 and back, and that upper-casing maps one
 * UTF-16 unit to one, leaving digits and uncased characters as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/util/Utf.h"

namespace {

using framework::Utf;

TEST(UtfTest, RoundTripsThroughUtf16) {
  // The emoji needs a surrogate pair, which the way back has to join into one character.
  const std::string texts[] = {"", "abc", "é猫", "😀x", "\xF4\x8F\xBF\xBF"};
  for (const std::string& t : texts) EXPECT_EQ(Utf::ToUtf8(Utf::ToUtf16(t)), t);
  EXPECT_EQ(Utf::ToUtf16("😀").size(), 2u);                              // positions count UTF-16 code units
  EXPECT_EQ(Utf::ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // a lone surrogate
}

TEST(UtfTest, SimpleUpperCase) {
  const std::pair<char16_t, char16_t> cases[] = {{u'a', u'A'}, {u'Z', u'Z'}, {u'ä', u'Ä'},  {u'ж', u'Ж'},
                                                 {u'ω', u'Ω'}, {u'1', u'1'}, {u'猫', u'猫'}};
  for (auto [c, upper] : cases) EXPECT_EQ(Utf::ToUpper(c), upper) << static_cast<int>(c);
}

}  // namespace
