/*
 * Moves work onto the main thread through one process-wide queue, then keeps unfinished routines
 * in a list owned by the dispatcher that started them. Update first resumes routines waiting for
 * the next frame, then drains the queue and runs each new routine's first step. A render-phase
 * hook set up in Awake resumes those waiting for the end of the frame. The lock covers only the
 * queue; the running list has none and belongs to the main thread.
 */
#include "framework/dispatch/MainThreadDispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace framework {

std::recursive_mutex& MainThreadDispatcher::QueueLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::deque<DispatcherRoutinePtr>& MainThreadDispatcher::ExecutionQueue() {
  static std::deque<DispatcherRoutinePtr> queue;
  return queue;
}

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  // The search below is needed when no dispatcher has registered itself yet, or when OnDestroy has
  // cleared the registration.
  if (MainThreadDispatcher* d = _instance.Get()) return *d;
  if (engine::Scene* scene = engine::Scene::Active()) {
    for (engine::Transform* root : scene->roots()) {
      if (root->gameObject()->IsDestroyed()) continue;
      if (auto* d = root->gameObject()->GetComponentInChildren<MainThreadDispatcher>(false); d && !d->IsDestroyed()) {
        _instance = d;
        return *d;
      }
    }
  }
  throw std::runtime_error(
      "The main-thread dispatcher object was not found. Please add the MainThreadExecutor template to the scene.");
}

bool MainThreadDispatcher::Exists() { return _instance.Get() != nullptr; }

void MainThreadDispatcher::Enqueue(DispatcherRoutinePtr routine) {
  if (!routine) return;
  std::lock_guard lock(QueueLock());
  ExecutionQueue().push_back(std::move(routine));
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) { Enqueue(ActionWrapper(std::move(action))); }

DispatcherRoutinePtr MainThreadDispatcher::ActionWrapper(std::function<void()> a) {
  auto routine = std::make_shared<DispatcherRoutine>();
  routine->step = [a = std::move(a), ran = false]() mutable {
    if (ran) return RoutineStep::Done;
    ran = true;
    if (a) a();
    return RoutineStep::NextFrame;
  };
  return routine;
}

DispatcherRoutinePtr MainThreadDispatcher::ActionWrapper1(std::function<void()> a) {
  auto routine = std::make_shared<DispatcherRoutine>();
  // The first step only asks to wait, so the action runs later from the render hook, where a
  // failure is logged and does not end the queue pass.
  routine->step = [a = std::move(a), waited = false]() mutable {
    if (!waited) {
      waited = true;
      return RoutineStep::EndOfFrame;
    }
    if (a) a();
    return RoutineStep::Done;
  };
  return routine;
}

void MainThreadDispatcher::StopCoroutine() {
  engine::Log::Info("stop all coroutine");
  // Clearing the list is not enough: a walk in StepRoutines may hold its own pointers to these
  // entries, and the flag tells it to skip them.
  for (auto& r : running_) r->active = false;
  running_.clear();
}

void MainThreadDispatcher::ToStopCoroutine(const DispatcherRoutinePtr& coroution) {
  for (auto& r : running_)
    if (r->routine == coroution) r->active = false;
  std::erase_if(running_, [](const auto& r) { return !r->active; });
}

void MainThreadDispatcher::Awake() {
  // The first dispatcher to wake stays registered; later ones still drain the queue and run their
  // own routines.
  if (!_instance) _instance = this;
  engine_ = engine::Engine::Current();
  if (engine_) {
    // The hook holds a checked reference instead of a bare pointer, so a call after destruction
    // does nothing.
    engine::Ref<MainThreadDispatcher> self(this);
    endOfFrameHook_ = engine_->AddPhaseHook(engine::FramePhase::Render, [self] {
      if (MainThreadDispatcher* d = self.Get()) d->StepRoutines(RoutineStep::EndOfFrame);
    });
  }
}

void MainThreadDispatcher::OnDestroy() {
  // Cleared whichever dispatcher was registered; Instance searches the scene again.
  _instance = nullptr;
  if (engine_) engine_->RemovePhaseHook(endOfFrameHook_);
  for (auto& r : running_) r->active = false;
  running_.clear();
}

void MainThreadDispatcher::StartRoutine(const DispatcherRoutinePtr& routine) {
  if (!routine->step) return;
  // The first step runs inside the pass; a failure here is the queued action's failure.
  RoutineStep next = routine->step();
  // A first step that throws never gets here, so its routine is not kept.
  if (next != RoutineStep::Done) running_.push_back(std::make_shared<Running>(Running{routine, next, true}));
}

void MainThreadDispatcher::StepRoutines(RoutineStep wait) {
  // Routines started or rescheduled during this walk wait for the next round.
  std::vector<std::shared_ptr<Running>> due;
  for (auto& r : running_)
    if (r->active && r->wait == wait) due.push_back(r);
  for (auto& r : due) {
    if (!r->active) continue;  // stopped by an earlier step
    // Done is the preset result, so a step that throws leaves it in place and the routine ends.
    RoutineStep next = RoutineStep::Done;
    engine::Guarded([&] { next = r->routine->step(); }, [] { return std::string("MainThreadDispatcher routine"); });
    if (next == RoutineStep::Done) {
      r->active = false;
    } else {
      r->wait = next;
    }
  }
  // Removal waits until the walk is over and also drops routines that were stopped during it.
  std::erase_if(running_, [](const auto& r) { return !r->active; });
}

void MainThreadDispatcher::Update() {
  // Must come before the drain: otherwise a routine started in this pass would take its second
  // step in the same frame.
  StepRoutines(RoutineStep::NextFrame);
  std::lock_guard lock(QueueLock());
  auto& queue = ExecutionQueue();
  while (!queue.empty()) {
    // Taken off the queue before it starts, since the action may enqueue more work, and one that
    // throws must not run again in the next pass.
    DispatcherRoutinePtr routine = std::move(queue.front());
    queue.pop_front();
    StartRoutine(routine);  // a failure ends the pass; the engine's Update boundary logs it
  }
}

}  // namespace framework
