/*
 * Turns a number into display text: a value that is not finite becomes "0", and 3.14159 becomes
 * 314.159, then 314, then "3.14".
 */
#include "game/screens/AttrValueText.h"

#include <charconv>
#include <cmath>

namespace game::screens {

std::string AttrValueText(double value) {
  if (!std::isfinite(value)) return "0";
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return std::string(buffer, result.ptr);
}

}  // namespace game::screens
