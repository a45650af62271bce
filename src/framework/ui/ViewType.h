#pragma once

#include <cstdint>

namespace framework {

/// Where a screen opens: the layer parent it goes under and how repeated opens behave.
enum class ViewType : int32_t { Layer = 0, Panel = 1, PopUp = 2 };

}  // namespace framework
