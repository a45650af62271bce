#pragma once

#include <string>

namespace framework {

/// The process's number culture for texts the player reads (money and durations): the decimal
/// separator is "." unless a setting changes it (a device culture with decimal commas sets ",").
/// Parsing of configuration text never uses this: it is always invariant.
class Culture {
 public:
  Culture() = delete;

  static std::string decimalSeparator();
  static void SetDecimalSeparator(std::string separator);
};

}  // namespace framework
