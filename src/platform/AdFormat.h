#pragma once

#include <string_view>

namespace platform {

/// The advertisement formats, as the texts the host knows. The game requests only the first two.
struct AdFormat {
  static constexpr std::string_view REWARD = "reward";
  static constexpr std::string_view INTERSTITIAL = "interstitial";
  static constexpr std::string_view BANNER = "banner";
  static constexpr std::string_view OPEN = "open";
};

}  // namespace platform
