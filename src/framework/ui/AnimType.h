#pragma once

#include <cstdint>

namespace framework {

/// A screen's opening and closing animation.
enum class AnimType : int32_t { None = 0, Scale = 1, MoveUp = 2 };

}  // namespace framework
