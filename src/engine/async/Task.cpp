#include "engine/async/Task.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"

namespace engine::detail {
namespace {

// Depth of frame destructions under way on this thread. While it is above zero, a task whose last
// handle goes with a destroyed frame is cancelled too: a stopped routine takes what only it held.
thread_local int tCancelDepth = 0;

struct CancelScope {
  CancelScope() { ++tCancelDepth; }
  ~CancelScope() { --tCancelDepth; }
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;
};

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

bool InCancelScope() noexcept { return tCancelDepth > 0; }

void TaskCoreBase::ReportIfUnobserved() noexcept {
  if (state != TaskState::Failed || observed) return;
  observed = true;
  try {
    Log::Error("Task '{}' failed and nobody awaited it: {}", name(), Describe(error));
  } catch (...) {
  }
}

void TaskCoreBase::ReleaseHandle() noexcept {
  --handles;
  if (handles == 0) {
    if (state == TaskState::Running) {
      if (frame && !forgotten && InCancelScope()) frame->Cancel();
    } else {
      ReportIfUnobserved();
    }
  }
  Release();
}

void TaskCoreBase::FinishFrameless(TaskState final, std::exception_ptr failure) {
  if (!Scheduler::IsMainThread()) throw std::logic_error("a task source is finished off the main thread");
  state = final;
  error = std::move(failure);
  PromiseBase* next = std::exchange(awaiter, nullptr);
  if (next) {
    next->Resume();
  } else if (handles == 0) {
    ReportIfUnobserved();
  }
}

PromiseBase::PromiseBase(TaskCoreBase* c, const char* name) noexcept : core(c) {
  core->defaultName = name;
  core->frame = this;
  core->AddRef();
}

PromiseBase::~PromiseBase() {
  if (core->frame == this) core->frame = nullptr;
  core->Release();
}

void PromiseBase::Cancel() noexcept {
  if (where == Where::Suspended) {
    DestroyFrame();
  } else {
    cancelRequested.store(true);
  }
}

void PromiseBase::DestroyFrame() noexcept {
  TaskCoreBase* c = core;
  c->AddRef();
  {
    CancelScope scope;
    handle.destroy();  // `this` is gone from here on
  }
  if (c->state == TaskState::Running) c->state = TaskState::Canceled;
  // Only a chain's outermost frame is cancelled while others wait on it; an awaiter left here would
  // otherwise never run again, so it hears of the cancellation.
  if (PromiseBase* next = std::exchange(c->awaiter, nullptr)) next->Resume();
  c->Release();
}

PromiseBase* PromiseBase::Complete() noexcept {
  TaskCoreBase* c = core;
  c->AddRef();
  c->frame = nullptr;
  if (c->state == TaskState::Running) c->state = c->error ? TaskState::Failed : TaskState::Succeeded;
  PromiseBase* next = std::exchange(c->awaiter, nullptr);
  handle.destroy();  // `this` is gone from here on
  if (!next && c->handles == 0) c->ReportIfUnobserved();
  c->Release();
  return next;
}

std::coroutine_handle<> PromiseBase::OnFinalSuspend() noexcept {
  if (!Scheduler::IsMainThread()) {
    // Ended on a worker: the outcome and the awaiter belong to the main thread.
    if (Scheduler* s = Scheduler::ForWorkerThread()) {
      s->PostToMain(*this, true);
    } else {
      try {
        Log::Error("Task '{}' ended off the main thread outside the worker pool; it is lost", core->name());
      } catch (...) {
      }
    }
    return std::noop_coroutine();
  }
  PromiseBase* next = Complete();
  if (!next) return std::noop_coroutine();
  next->where = Where::Running;
  return next->handle;
}

PromiseBase* PromiseBase::Root() noexcept {
  PromiseBase* p = this;
  while (p->core->awaiter) p = p->core->awaiter;
  return p;
}

bool AwaitCore(TaskCoreBase* core, PromiseBase& me, PromiseBase*& waiting) {
  if (!Scheduler::IsMainThread()) throw std::logic_error("a task is awaited off the main thread");
  if (core->awaiter) throw std::logic_error("the task is already awaited by another coroutine");
  if (me.cancelRequested.load()) {
    me.where = PromiseBase::Where::Suspended;
    me.DestroyFrame();
    return true;
  }
  core->awaiter = &me;
  me.where = PromiseBase::Where::Suspended;
  waiting = &me;
  return true;
}

}  // namespace engine::detail
