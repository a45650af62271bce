/*
 * Serves small blocks from per-thread lists, one per 64-byte size step, and passes larger ones to
 * operator new. Allocate and Free both work out the list from the size argument, so a block must
 * be freed with the size it was allocated with.
 */
#include "engine/async/FrameAllocator.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OREFIELD_FRAME_POOL 0
#else
#define OREFIELD_FRAME_POOL 1
#endif

namespace engine::detail {
namespace {

#if OREFIELD_FRAME_POOL
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;                // blocks up to 1 KiB
constexpr std::size_t kMaxKeptPerClass = 1u << 16;  // what a thread keeps for reuse, per size

// The link lives in the free block's own memory, so the lists need no storage of their own.
struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClasses> heads{};
  std::array<std::size_t, kClasses> counts{};
  ~Pool();
};

// Trivially destructible, so it can still be read while the thread's pool is being torn down.
thread_local bool tPoolGone = false;
thread_local Pool tPool;

Pool::~Pool() {
  tPoolGone = true;
  for (FreeBlock* head : heads) {
    while (head) {
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
  }
}

// Sizes 1 to 64 give class 0, 65 gives 1 and 1024 gives 15. Size 0 wraps to a huge value and so
// takes the plain path.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
#endif

}  // namespace

void* FrameAllocator::Allocate(std::size_t size) {
#if OREFIELD_FRAME_POOL
  const std::size_t c = ClassOf(size);
  if (c < kClasses && !tPoolGone) {
    Pool& pool = tPool;
    if (FreeBlock* b = pool.heads[c]) {
      pool.heads[c] = b->next;
      --pool.counts[c];
      return b;
    }
    // Allocates the full class size, since the block may later serve any size of its class.
    return ::operator new((c + 1) * kGranule);
  }
#endif
  return ::operator new(size);
}

void FrameAllocator::Free(void* block, std::size_t size) noexcept {
#if OREFIELD_FRAME_POOL
  const std::size_t c = ClassOf(size);
  if (c < kClasses && !tPoolGone) {
    Pool& pool = tPool;
    if (pool.counts[c] < kMaxKeptPerClass) {
      auto* b = static_cast<FreeBlock*>(block);
      b->next = pool.heads[c];
      pool.heads[c] = b;
      ++pool.counts[c];
      return;
    }
  }
#else
  (void)size;
#endif
  ::operator delete(block);
}

}  // namespace engine::detail
