#pragma once

#include <cstddef>

namespace persistence::testing {

/// Records the largest single allocation made through operator new while it lives.
class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t largest() const;
};

}  // namespace persistence::testing
