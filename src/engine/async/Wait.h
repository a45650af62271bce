#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

namespace engine {

namespace detail {

/// Destroy a frame whose cancellation was asked for while it ran, instead of suspending it.
/// Returns true when it did (the awaiter must not touch itself afterwards).
bool DestroyIfCancelled(PromiseBase& p) noexcept;

/// The scheduler for a main-thread wait; throws std::logic_error off the main thread or with no engine.
Scheduler& MainScheduler(const char* what);

/// Common part of the scheduler's awaiters: the registration goes with the frame.
class SchedulerWait {
 public:
  SchedulerWait() = default;
  SchedulerWait(const SchedulerWait&) = delete;
  SchedulerWait& operator=(const SchedulerWait&) = delete;
  ~SchedulerWait() {
    if (id_) scheduler_->CancelWait(id_);
  }

 protected:
  Scheduler* scheduler_ = nullptr;
  WaitId id_;
};

class DelayAwaiter : public SchedulerWait {
 public:
  DelayAwaiter(double seconds, bool realtime) : seconds_(seconds), realtime_(realtime) {}
  bool await_ready() const noexcept { return false; }
  template <std::derived_from<PromiseBase> P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise());
  }
  void await_resume() noexcept { id_ = {}; }

 private:
  void Suspend(PromiseBase& p);
  double seconds_;
  bool realtime_;
};

class NextFrameAwaiter : public SchedulerWait {
 public:
  bool await_ready() const noexcept { return false; }
  template <std::derived_from<PromiseBase> P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise());
  }
  void await_resume() noexcept { id_ = {}; }

 private:
  void Suspend(PromiseBase& p);
};

class UntilAwaiter : public SchedulerWait, private UntilPoll {
 public:
  explicit UntilAwaiter(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool await_ready() { return !condition_ || condition_(); }
  template <std::derived_from<PromiseBase> P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise());
  }
  void await_resume() {
    id_ = {};
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Suspend(PromiseBase& p);
  bool Poll() noexcept override;
  std::function<bool()> condition_;
  std::exception_ptr error_;
};

class WorkerAwaiter {
 public:
  bool await_ready() const noexcept { return !Scheduler::IsMainThread(); }
  template <std::derived_from<PromiseBase> P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise());
  }
  void await_resume() const noexcept {}

 private:
  static void Suspend(PromiseBase& p);
};

class MainThreadAwaiter {
 public:
  bool await_ready() const noexcept { return Scheduler::IsMainThread(); }
  template <std::derived_from<PromiseBase> P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise());
  }
  void await_resume() const noexcept {}

 private:
  static void Suspend(PromiseBase& p);
};

}  // namespace detail

/// Wait this many seconds of game time (scaled; time scale 0 holds the wait). Measured from the
/// current frame's game time; resumed in the first Routines phase at or after the due time. Zero or
/// less resumes in the next Routines phase (this frame's, when awaited before it).
inline detail::DelayAwaiter Delay(double seconds) { return {seconds, false}; }
/// Wait this many seconds of real time (the frame's unscaled time), whatever the time scale.
inline detail::DelayAwaiter DelayRealtime(double seconds) { return {seconds, true}; }
/// Wait for the Routines phase of the next frame.
inline detail::NextFrameAwaiter NextFrame() { return {}; }
/// Go on at once when the condition holds, else poll it every Routines phase until it does. A
/// condition that throws ends the wait with that failure.
/// GCC 12 destroys a lambda temporary written inside the co_await expression twice, so a condition
/// that captures objects by value (a shared_ptr, a string) is built before the co_await, or
/// returned as a std::function by a plain function, never written in place.
inline detail::UntilAwaiter WaitUntil(std::function<bool()> condition) {
  return detail::UntilAwaiter(std::move(condition));
}
/// Continue on a worker thread of the scheduler's pool (no hop when already on one).
inline detail::WorkerAwaiter SwitchToWorker() { return {}; }
/// Continue on the main thread, in the next Routines phase (no hop when already there).
inline detail::MainThreadAwaiter SwitchToMainThread() { return {}; }

}  // namespace engine
