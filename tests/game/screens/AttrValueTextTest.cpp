/*
 * Checks that a value is rounded to two decimals without trailing zeros, and that NaN and infinity
 * give "0".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/screens/AttrValueText.h"

namespace game::screens {
namespace {

TEST(AttrValueTextTest, RoundsToTwoDecimalsInTheShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  // Widened floats carry noise that must vanish: 3.2f is about 3.2000000477. A tiny negative must
  // not become "-0".
  const Case cases[] = {{static_cast<double>(3.2f), "3.2"},
                        {12.0, "12"},
                        {static_cast<double>(1.15f), "1.15"},
                        {0.2 + static_cast<double>(3.0f), "3.2"},
                        {2.345678, "2.35"},
                        {-0.001, "0"},
                        {1e6 + 0.5, "1000000.5"},
                        {std::nan(""), "0"},
                        {std::numeric_limits<double>::infinity(), "0"}};
  for (const Case& c : cases) EXPECT_EQ(AttrValueText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace game::screens
