/*
 * Suspends coroutines at a co_await: a main-thread wait finds the scheduler, then honours a
 * pending cancellation, and only then hands over the frame, while the hop back from a worker just
 * posts it.
 */
#include "engine/async/Wait.h"

#include <stdexcept>
#include <string>

namespace engine::detail {

bool DestroyIfCancelled(PromiseBase& p) noexcept {
  if (!p.cancelRequested.load()) return false;
  p.where = PromiseBase::Where::Suspended;
  p.DestroyFrame();
  return true;
}

Scheduler& MainScheduler(const char* what) {
  // A throw here leaves await_suspend, so the coroutine counts as resumed and gets the error at
  // its co_await.
  Scheduler* s = Scheduler::Current();
  if (!s) throw std::logic_error(std::string(what) + ": no engine is running");
  if (!Scheduler::IsMainThread()) throw std::logic_error(std::string(what) + " is awaited off the main thread");
  if (s->isShutDown()) throw std::logic_error(std::string(what) + " after the engine shut down");
  return *s;
}

void DelayAwaiter::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler(realtime_ ? "DelayRealtime" : "Delay");
  // The awaiter lives in the destroyed frame, so no member may be touched after true.
  if (DestroyIfCancelled(p)) return;
  scheduler_ = &s;
  id_ = s.AddDelay(p, seconds_, realtime_);
}

void NextFrameAwaiter::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler("NextFrame");
  if (DestroyIfCancelled(p)) return;
  scheduler_ = &s;
  id_ = s.AddNextFrame(p);
}

void UntilAwaiter::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler("WaitUntil");
  if (DestroyIfCancelled(p)) return;
  scheduler_ = &s;
  id_ = s.AddUntil(p, this);
}

bool UntilAwaiter::Poll() noexcept {
  try {
    return condition_();
  } catch (...) {
    // Poll is noexcept: the failure is kept, true ends the wait, and await_resume rethrows it.
    error_ = std::current_exception();
    return true;
  }
}

void WorkerAwaiter::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler("SwitchToWorker");
  if (DestroyIfCancelled(p)) return;
  s.PostToWorker(p);
}

void MainThreadAwaiter::Suspend(PromiseBase& p) {
  Scheduler* s = Scheduler::ForWorkerThread();
  if (!s) throw std::logic_error("SwitchToMainThread from a thread outside the worker pool");
  // False marks a frame that goes on; OnFinalSuspend passes true for an ended one.
  s->PostToMain(p, false);
}

}  // namespace engine::detail
