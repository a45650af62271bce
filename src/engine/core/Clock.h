#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

/// Monotonic real time in seconds. The engine reads real time only through a Clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() const = 0;
};

/// The machine's steady clock.
class SystemClock final : public Clock {
 public:
  double Seconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

/// A clock that moves only when told to (headless runs and tests).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : now_(start) {}
  double Seconds() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_;
};

/// The UTC wall clock in Unix milliseconds. Everything that reads calendar time goes through the
/// current wall clock, so tests and headless runs can fix it.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t UnixMilliseconds() const = 0;

  /// The clock in use (the system clock unless one was set).
  static const WallClock& Current();
  /// Install a clock; null restores the system clock.
  static void SetCurrent(std::shared_ptr<WallClock> clock);
};

class SystemWallClock final : public WallClock {
 public:
  int64_t UnixMilliseconds() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(int64_t unixMs = 0) : now_(unixMs) {}
  int64_t UnixMilliseconds() const override { return now_; }
  void Set(int64_t unixMs) { now_ = unixMs; }
  void Advance(int64_t ms) { now_ += ms; }

 private:
  int64_t now_;
};

}  // namespace engine
