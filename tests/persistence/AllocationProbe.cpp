/*
 * Replaces the global operator new and delete with malloc and free, and records the largest
 * requested size while an AllocationProbe lives. The record is shared by the whole process: it
 * covers other threads too, and probes must not overlap, because each constructor clears it and
 * each destructor stops it.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The test binary's operator new: malloc, plus the size record of an active probe.
namespace {
std::atomic<bool> gProbing{false};
std::atomic<size_t> gLargest{0};

void* Allocate(size_t size) {
  if (gProbing.load(std::memory_order_relaxed)) {
    size_t seen = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or an equal or
    // larger one is already there.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
  }
  // malloc(0) may return null, which would be mistaken for exhausted memory.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace persistence::testing {

AllocationProbe::AllocationProbe() {
  gLargest = 0;
  gProbing = true;
}
AllocationProbe::~AllocationProbe() { gProbing = false; }
size_t AllocationProbe::largest() const { return gLargest.load(); }

}  // namespace persistence::testing
