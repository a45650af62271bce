#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Engine;
}

namespace framework {

/// What a dispatcher routine waits for after a step.
enum class RoutineStep {
  NextFrame,   // the next step runs in the dispatcher's next Update
  EndOfFrame,  // the next step runs at the end of this frame, after rendering
  Done,        // the routine has ended
};

/// A steppable routine run by a dispatcher: each call of `step` runs one step.
struct DispatcherRoutine {
  std::function<RoutineStep()> step;
};
using DispatcherRoutinePtr = std::shared_ptr<DispatcherRoutine>;

/// Hands work from any thread to the main thread: routines go into one lock-protected queue that
/// every dispatcher component drains, in order, in its Update, starting each on itself.
///
/// The queue lock is recursive: an action enqueued by a running action joins the same pass, while
/// an Enqueue from another thread during a pass waits for the lock and runs in the next frame. An
/// action that throws ends the pass (the error reaches the engine log through the Update
/// boundary); the rest of the queue runs in the next frame. The dispatcher never creates itself.
class MainThreadDispatcher : public engine::Component {
 public:
  /// The registered dispatcher; when none is registered the active scene is searched and the one
  /// found is registered; throws std::runtime_error when the scene holds none.
  static MainThreadDispatcher& Instance();
  /// True while a registered dispatcher exists and has not been destroyed.
  static bool Exists();

  /// Queue the start of a routine (a null routine is skipped); the dispatcher that drains the
  /// queue starts it. Any thread: no dispatcher object is read here, so a worker may enqueue
  /// while the dispatcher it once found is being destroyed.
  static void Enqueue(DispatcherRoutinePtr routine);
  /// Queue an action, wrapped by ActionWrapper; any thread.
  static void Enqueue(std::function<void()> action);

  /// A routine that runs `a` at its first step and ends at its second (one frame later).
  static DispatcherRoutinePtr ActionWrapper(std::function<void()> a);
  /// A routine that waits for the end of the current frame, then runs `a`.
  static DispatcherRoutinePtr ActionWrapper1(std::function<void()> a);

  /// Log "stop all coroutine" and stop every routine running on this dispatcher.
  void StopCoroutine();
  /// Stop the given routine on this dispatcher.
  void ToStopCoroutine(const DispatcherRoutinePtr& coroution);

  std::string_view TypeName() const override { return "MainThreadDispatcher"; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Running {
    DispatcherRoutinePtr routine;
    RoutineStep wait = RoutineStep::NextFrame;
    bool active = true;
  };

  /// Run the first step at once; keep the routine if it goes on.
  void StartRoutine(const DispatcherRoutinePtr& routine);
  /// Step every running routine that waits for `wait`; a failing step is logged and ends its routine.
  void StepRoutines(RoutineStep wait);

  static std::recursive_mutex& QueueLock();
  static std::deque<DispatcherRoutinePtr>& ExecutionQueue();

  static inline engine::Ref<MainThreadDispatcher> _instance;
  std::vector<std::shared_ptr<Running>> running_;
  engine::Engine* engine_ = nullptr;  // where the end-of-frame hook is registered
  int endOfFrameHook_ = 0;
};

}  // namespace framework
