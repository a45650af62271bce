#pragma once

#include <string>

namespace game::screens {

/// An attribute value as a row shows it: rounded to two decimals, in its shortest text with "."
/// ("3.2", not "3.2000000029802322"; "12", not "12.00").
std::string AttrValueText(double value);

}  // namespace game::screens
