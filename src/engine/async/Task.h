#pragma once

#include <atomic>
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "engine/async/FrameAllocator.h"
#include "engine/async/TaskFwd.h"

namespace engine {

class Scheduler;

/// What an awaiter of a cancelled task receives: the task's routine was stopped, its source was
/// dropped without a result, or the engine shut down while it waited.
class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("the task was cancelled") {}
  using std::runtime_error::runtime_error;
};

namespace detail {

enum class TaskState : uint8_t { Running, Succeeded, Failed, Canceled };

class PromiseBase;

/// The state a task's handles share with its coroutine frame. The frame goes as soon as the
/// coroutine ends (or is cancelled); the core lives on while a handle can still read the result.
/// Main thread only: a coroutine that ends on a worker thread hands its completion to the main thread.
class TaskCoreBase {
 public:
  TaskCoreBase(const TaskCoreBase&) = delete;
  TaskCoreBase& operator=(const TaskCoreBase&) = delete;

  TaskState state = TaskState::Running;
  bool observed = false;   // a failure reached somebody (an awaiter, Result, WhenAll)
  bool forgotten = false;  // Forget() was called: the task runs on its own
  int handles = 0;         // live Task handles
  int refs = 0;            // handles + the frame + sources
  std::exception_ptr error;
  const char* defaultName = "task";  // the coroutine's function signature
  std::string customName;
  PromiseBase* frame = nullptr;    // the running frame; null once it ended or for a source's task
  PromiseBase* awaiter = nullptr;  // the frame suspended on this task, if any

  std::string_view name() const { return customName.empty() ? std::string_view(defaultName) : customName; }
  static void* operator new(std::size_t size) { return FrameAllocator::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { FrameAllocator::Free(p, size); }
  void AddRef() noexcept { ++refs; }
  void Release() noexcept {
    if (--refs == 0) delete this;
  }
  void AddHandle() noexcept {
    ++handles;
    ++refs;
  }
  /// Drop a handle. The last handle of a failed task nobody observed logs the failure; inside a
  /// cancellation (a stopped routine's frames being destroyed) it also cancels a task still running.
  void ReleaseHandle() noexcept;
  /// Log the failure with the task's name, once, when nobody can observe it any more.
  void ReportIfUnobserved() noexcept;
  /// End a task that has no frame (a completion source): set the state and resume the awaiter.
  void FinishFrameless(TaskState final, std::exception_ptr error);

 protected:
  TaskCoreBase() = default;
  virtual ~TaskCoreBase() = default;
};

template <typename T>
class TaskCore final : public TaskCoreBase {
 public:
  std::optional<T> value;
};

template <>
class TaskCore<void> final : public TaskCoreBase {};

/// Take a finished task's outcome: its value, or its failure rethrown.
template <typename T>
T TakeResult(TaskCore<T>* core) {
  core->observed = true;
  if (core->state == TaskState::Failed) std::rethrow_exception(core->error);
  if (core->state == TaskState::Canceled) throw TaskCanceledError();
  if (core->state == TaskState::Running) throw std::logic_error("the task has not finished");
  if constexpr (!std::is_void_v<T>) return std::move(*core->value);
}

/// The part of every task coroutine's promise the scheduler works with.
class PromiseBase {
 public:
  /// Where the frame is: running on some thread, suspended on a main-thread wait (it may be
  /// destroyed right away), or handed to the worker pool (only the main thread queue brings it back).
  enum class Where : uint8_t { Running, Suspended, Worker };

  PromiseBase(TaskCoreBase* core, const char* name) noexcept;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase();

  TaskCoreBase* core;
  std::coroutine_handle<> handle;
  Where where = Where::Running;
  std::atomic<bool> cancelRequested{false};

  /// Resume a frame suspended on a main-thread wait.
  void Resume() {
    where = Where::Running;
    handle.resume();
  }
  /// Stop the coroutine for good: a suspended frame is destroyed at once; a running one (or one on
  /// a worker) is destroyed at its next suspension instead of suspending. Main thread only.
  void Cancel() noexcept;
  /// Destroy a suspended frame; its awaiters and locals go with it (see ReleaseHandle).
  void DestroyFrame() noexcept;
  /// The frame reached its end on the main thread: record the outcome, destroy the frame and return
  /// the awaiter to resume (null when none).
  PromiseBase* Complete() noexcept;
  /// The outermost frame of the await chain this frame belongs to.
  PromiseBase* Root() noexcept;

  // Frames come from the frame allocator.
  static void* operator new(std::size_t size) { return FrameAllocator::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { FrameAllocator::Free(p, size); }

  std::suspend_never initial_suspend() const noexcept { return {}; }
  auto final_suspend() const noexcept {
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> h) const noexcept {
        (void)h;
        return self->OnFinalSuspend();
      }
      void await_resume() const noexcept {}
      PromiseBase* self;
    };
    return FinalAwaiter{const_cast<PromiseBase*>(this)};
  }
  void unhandled_exception() noexcept { core->error = std::current_exception(); }

 private:
  std::coroutine_handle<> OnFinalSuspend() noexcept;
};

/// True while a cancellation is destroying frames (on this thread).
bool InCancelScope() noexcept;

/// Suspend `me` on a task's core. Returns false when it must not suspend.
bool AwaitCore(TaskCoreBase* core, PromiseBase& me, PromiseBase*& waiting);

/// The function a promise is made in: the coroutine function whose task it is. From
/// std::source_location where the standard library has it; Debian's clang 14 lacks the builtin
/// libstdc++'s <source_location> needs, so tools built with it (clang-tidy, the fuzzers) take the
/// compiler's plain function name instead.
struct CallerName {
  const char* name;
#if defined(__cpp_lib_source_location)
  static constexpr CallerName Here(std::source_location where = std::source_location::current()) {
    return {where.function_name()};
  }
#else
  static constexpr CallerName Here(const char* function = __builtin_FUNCTION()) { return {function}; }
#endif
};

template <typename T>
class TaskPromise final : public PromiseBase {
 public:
  // The default name of a task is the signature of its coroutine function.
  explicit TaskPromise(CallerName caller = CallerName::Here()) : PromiseBase(new TaskCore<T>(), caller.name) {
    handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
  }
  Task<T> get_return_object() noexcept;
  template <typename U>
    requires std::convertible_to<U&&, T>
  void return_value(U&& v) {
    static_cast<TaskCore<T>*>(core)->value.emplace(std::forward<U>(v));
  }
};

template <>
class TaskPromise<void> final : public PromiseBase {
 public:
  explicit TaskPromise(CallerName caller = CallerName::Here()) : PromiseBase(new TaskCore<void>(), caller.name) {
    handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
  }
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
};

/// co_await on a task: resumes the awaiting coroutine when the task ends, with its value or failure.
template <typename T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(TaskCore<T>* core) noexcept : core_(core) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  ~TaskAwaiter() {
    // The awaiting frame is destroyed while it waits: the task must not resume it.
    if (waiting_ && core_->awaiter == waiting_) core_->awaiter = nullptr;
  }

  bool await_ready() const {
    if (!core_) throw std::logic_error("co_await on an empty task");
    return core_->state != TaskState::Running;
  }
  template <std::derived_from<PromiseBase> P>
  bool await_suspend(std::coroutine_handle<P> h) {
    return AwaitCore(core_, h.promise(), waiting_);
  }
  T await_resume() {
    waiting_ = nullptr;
    return TakeResult(core_);
  }

 private:
  TaskCore<T>* core_;
  PromiseBase* waiting_ = nullptr;
};

}  // namespace detail

/// An awaitable C++20 coroutine task carrying a T (nothing for Task<>).
///
/// - Eager: calling a task coroutine runs it at once, synchronously, up to its first real
///   suspension (a wait, a thread hop, an unfinished task); it may even finish before returning.
/// - co_await on a task gives its value, or rethrows its failure, in the awaiting coroutine. One
///   coroutine awaits a task at a time; the value is taken by the first await.
/// - Dropping the handle does not stop the task: it runs on by itself (fire and forget; say so with
///   Forget()). A failure nobody observes is written to the engine error log with the task's name
///   (by default the coroutine's signature; see SetName) when the last handle goes or, for a task
///   already forgotten, when it fails.
/// - Continuations run on the main thread: waits resume in the frame's Routines phase, an awaiter
///   resumes right where the awaited task ends (or, for a task that ended on a worker, in the Routines
///   phase). Between SwitchToWorker and SwitchToMainThread a task runs plain code on a worker thread
///   and may not await (that throws std::logic_error).
/// - Cancellation belongs to routines (Component::StartRoutine): a stopped routine's frames are
///   destroyed, together with every unfinished task only they held; such tasks read IsCanceled.
/// Handles are main-thread objects.
template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using value_type = T;

  /// An empty handle: no task. It reads as done.
  Task() noexcept = default;
  Task(Task&& other) noexcept : core_(std::exchange(other.core_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      core_ = std::exchange(other.core_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  /// A finished task with this value (for functions that can answer at once).
  template <typename U = T>
    requires(!std::is_void_v<U>)
  static Task FromResult(U value) {
    auto* core = new detail::TaskCore<T>();
    core->value.emplace(std::move(value));
    core->state = detail::TaskState::Succeeded;
    return Task(core);
  }
  /// A finished task with no value.
  static Task Completed()
    requires std::is_void_v<T>
  {
    auto* core = new detail::TaskCore<T>();
    core->state = detail::TaskState::Succeeded;
    return Task(core);
  }
  /// A failed task.
  static Task FromException(std::exception_ptr error) {
    auto* core = new detail::TaskCore<T>();
    core->error = std::move(error);
    core->state = detail::TaskState::Failed;
    return Task(core);
  }

  /// True when the handle names a task.
  bool valid() const { return core_ != nullptr; }
  /// Finished in any way (or empty).
  bool IsDone() const { return !core_ || core_->state != detail::TaskState::Running; }
  bool IsSucceeded() const { return core_ && core_->state == detail::TaskState::Succeeded; }
  bool IsFailed() const { return core_ && core_->state == detail::TaskState::Failed; }
  bool IsCanceled() const { return core_ && core_->state == detail::TaskState::Canceled; }

  /// The name used in the error log.
  std::string_view name() const { return core_ ? core_->name() : std::string_view(); }
  Task& SetName(std::string name) & {
    if (core_) core_->customName = std::move(name);
    return *this;
  }
  Task&& SetName(std::string name) && {
    if (core_) core_->customName = std::move(name);
    return std::move(*this);
  }

  /// Let the task run on by itself; a failure is logged with its name.
  void Forget() {
    if (!core_) return;
    core_->forgotten = true;
    Reset();
  }
  void Forget(std::string name) {
    SetName(std::move(name));
    Forget();
  }

  /// The value of a finished task, or its failure rethrown; std::logic_error while it runs.
  T Result() {
    if (!core_) throw std::logic_error("Result of an empty task");
    return detail::TakeResult(core_);
  }

  detail::TaskAwaiter<T> operator co_await() & noexcept { return detail::TaskAwaiter<T>(core_); }
  detail::TaskAwaiter<T> operator co_await() && noexcept { return detail::TaskAwaiter<T>(core_); }

 private:
  friend class detail::TaskPromise<T>;
  friend class Scheduler;
  template <typename>
  friend class TaskCompletionSource;

  explicit Task(detail::TaskCore<T>* core) noexcept : core_(core) { core_->AddHandle(); }
  void Reset() noexcept {
    if (core_) std::exchange(core_, nullptr)->ReleaseHandle();
  }
  // Routines: stop the coroutine (see PromiseBase::Cancel).
  void CancelFrame() noexcept {
    if (core_ && core_->frame) core_->frame->Cancel();
  }

  detail::TaskCore<T>* core_ = nullptr;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(static_cast<TaskCore<T>*>(core));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(static_cast<TaskCore<void>*>(core));
}
}  // namespace detail

/// A task finished from outside a coroutine: callbacks, loaders and native answers hand their result
/// over here. Main thread only. Dropping the source of an unfinished task cancels the task.
template <typename T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : core_(new detail::TaskCore<T>()) {
    core_->AddRef();
    core_->defaultName = "TaskCompletionSource";
  }
  explicit TaskCompletionSource(std::string name) : TaskCompletionSource() { core_->customName = std::move(name); }
  TaskCompletionSource(TaskCompletionSource&& other) noexcept : core_(std::exchange(other.core_, nullptr)) {}
  TaskCompletionSource& operator=(TaskCompletionSource&&) = delete;
  TaskCompletionSource(const TaskCompletionSource&) = delete;
  TaskCompletionSource& operator=(const TaskCompletionSource&) = delete;
  ~TaskCompletionSource() {
    if (!core_) return;
    if (core_->state == detail::TaskState::Running) {
      try {
        core_->FinishFrameless(detail::TaskState::Canceled, nullptr);
      } catch (...) {
      }
    }
    core_->Release();
  }

  /// A handle to the task (any number of handles; one awaiter at a time).
  Task<T> task() { return Task<T>(core_); }
  bool IsDone() const { return core_->state != detail::TaskState::Running; }

  /// Finish with a value; false when the task had already finished.
  template <typename U = T>
    requires(!std::is_void_v<U>)
  bool SetResult(U value) {
    if (IsDone()) return false;
    core_->value.emplace(std::move(value));
    core_->FinishFrameless(detail::TaskState::Succeeded, nullptr);
    return true;
  }
  bool SetResult()
    requires std::is_void_v<T>
  {
    if (IsDone()) return false;
    core_->FinishFrameless(detail::TaskState::Succeeded, nullptr);
    return true;
  }
  bool SetException(std::exception_ptr error) {
    if (IsDone()) return false;
    core_->FinishFrameless(detail::TaskState::Failed, std::move(error));
    return true;
  }
  bool SetCanceled() {
    if (IsDone()) return false;
    core_->FinishFrameless(detail::TaskState::Canceled, nullptr);
    return true;
  }

 private:
  detail::TaskCore<T>* core_;
};

namespace detail {
template <typename T>
using ValueOf = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Awaits one task of a WhenAll, keeping the first failure; never throws itself.
template <typename T>
Task<> AwaitInto(Task<T>& task, std::optional<ValueOf<T>>& out, std::exception_ptr& firstError) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      out.emplace();
    } else {
      out.emplace(co_await task);
    }
  } catch (...) {
    if (!firstError) firstError = std::current_exception();
  }
}

template <typename... Ts, size_t... I>
Task<std::tuple<ValueOf<Ts>...>> WhenAllImpl(std::index_sequence<I...>, Task<Ts>... tasks) {
  std::tuple<Task<Ts>&...> refs(tasks...);
  std::tuple<std::optional<ValueOf<Ts>>...> results;
  std::exception_ptr firstError;
  ((co_await AwaitInto(std::get<I>(refs), std::get<I>(results), firstError)), ...);
  if (firstError) std::rethrow_exception(firstError);
  co_return std::tuple<ValueOf<Ts>...>(std::move(*std::get<I>(results))...);
}
}  // namespace detail

/// A task that ends when every task has ended. It fails with the first failure in argument order
/// (every failure counts as observed); otherwise it carries the values in order.
inline Task<> WhenAll(std::vector<Task<>> tasks) {
  std::exception_ptr firstError;
  for (Task<>& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

template <typename T>
  requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::exception_ptr firstError;
  std::vector<std::optional<T>> values(tasks.size());
  for (size_t i = 0; i < tasks.size(); ++i) {
    try {
      values[i].emplace(co_await tasks[i]);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  std::vector<T> out;
  out.reserve(values.size());
  for (auto& v : values) out.push_back(std::move(*v));
  co_return out;
}

/// The same over a fixed list; a Task<> contributes std::monostate to the tuple.
template <typename... Ts>
  requires(sizeof...(Ts) > 0)
Task<std::tuple<detail::ValueOf<Ts>...>> WhenAll(Task<Ts>... tasks) {
  return detail::WhenAllImpl(std::index_sequence_for<Ts...>{}, std::move(tasks)...);
}

}  // namespace engine
