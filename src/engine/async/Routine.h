#pragma once

#include <cstdint>

namespace engine {

/// A handle to a routine started on a component (Component::StartRoutine). A plain value: it may
/// outlive its routine and then reads as not running. An empty handle never runs.
class Routine {
 public:
  Routine() = default;

  /// True while the routine has neither finished nor been stopped.
  bool IsRunning() const;

  bool operator==(const Routine&) const = default;

 private:
  friend class Scheduler;
  Routine(uint32_t index, uint64_t id) : index_(index), id_(id) {}

  uint32_t index_ = 0;
  uint64_t id_ = 0;  // unique for the process; 0 is no routine
};

}  // namespace engine
