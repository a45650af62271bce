#pragma once

#include <cstdint>

namespace framework {

/// One entry of a weighted pick: drawn with probability Weight / total, it yields Index.
struct RandomBody {
  RandomBody() = default;
  RandomBody(int32_t index, int32_t weight) : Weight(weight), Index(index) {}

  int32_t Weight = 0;
  int32_t Index = 0;
};

}  // namespace framework
