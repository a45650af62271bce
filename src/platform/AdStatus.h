#pragma once

#include <cstdint>

namespace platform {

/// What the host reports about an advertisement. A rewarded advertisement counts as watched only
/// with RewardUser.
enum class AdStatus : int32_t {
  LoadFailed = 0,
  LoadSuccess = 1,
  ShowFailed = 2,
  ShowSuccess = 3,
  Click = 4,
  Close = 5,
  RewardUser = 6,
  RevenuePaid = 7,
  AdEnd = 8,
};

}  // namespace platform
