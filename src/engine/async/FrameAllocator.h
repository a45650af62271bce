#pragma once

#include <cstddef>

namespace engine::detail {

/// Memory for coroutine frames and task states: per-thread free lists of small blocks, so that
/// starting and ending tasks seldom reaches malloc. A block may be freed on another thread than the
/// one that made it (it then joins that thread's lists). Under AddressSanitizer it is plain new and
/// delete, so a use after free is still caught.
class FrameAllocator {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace engine::detail
