/*
 * Runs the frame loop and decides what happens in which order. Frame turns clock readings into a
 * real duration and Step spends it: it updates the time state, runs the fixed steps that are due,
 * then takes scene, routines and tweens through their phases, with the registered hooks after the
 * engine's own work in most of them. Constructing an engine binds its scene, time, scheduler and
 * tweens as the current ones, and destroying it restores those of the engine before it.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/async/Scheduler.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
std::string gPersistentDataPath;
}  // namespace

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "Input";
    case FramePhase::FixedUpdate: return "FixedUpdate";
    case FramePhase::PhysicsStep: return "PhysicsStep";
    case FramePhase::Contacts: return "Contacts";
    case FramePhase::Update: return "Update";
    case FramePhase::Routines: return "Routines";
    case FramePhase::Tweens: return "Tweens";
    case FramePhase::LateUpdate: return "LateUpdate";
    case FramePhase::Destroy: return "Destroy";
    case FramePhase::Render: return "Render";
    case FramePhase::Count: break;
  }
  return "?";
}

// The scheduler keeps to this engine's time and the tweens to its scheduler, so the members must
// stay declared in the order time_, scheduler_, tweens_.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      scheduler_(std::make_unique<Scheduler>(time_)),
      tweens_(std::make_unique<TweenManager>(*scheduler_)) {
  clock_ = options_.clock;
  if (!clock_) {
    if (options_.headless) {
      auto manual = std::make_shared<ManualClock>();
      ownManualClock_ = manual.get();
      clock_ = manual;
    } else {
      clock_ = std::make_shared<SystemClock>();
    }
  }
  // Both start at the same reading, so the first Frame measures only the time since construction.
  startClock_ = lastClock_ = clock_->Seconds();
  scheduler_->SetWaitForWorkers(options_.deterministic);
  Random::InitState(options_.seed);
  Input::Reset();
  previous_ = gCurrent;
  gCurrent = this;
  Scene::SetActive(&scene_);
  Time::Bind(&time_);
  Scheduler::Bind(scheduler_.get());
  TweenManager::Bind(tweens_.get());
}

Engine::~Engine() {
  // Must come before the bindings change, so that quit and destroy hooks still find this engine's
  // services when it is the current one.
  Shutdown();
  if (gCurrent == this) {
    gCurrent = previous_;
    Scene::SetActive(previous_ ? &previous_->scene_ : nullptr);
    Time::Bind(previous_ ? &previous_->time_ : nullptr);
    Scheduler::Bind(previous_ ? previous_->scheduler_.get() : nullptr);
    TweenManager::Bind(previous_ ? previous_->tweens_.get() : nullptr);
  }
}

Engine* Engine::Current() { return gCurrent; }

PhysicsWorld& Engine::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
  return *physics_;
}

void Engine::Frame() {
  auto frameStart = std::chrono::steady_clock::now();
  // Only the clock made by the constructor is advanced here; one passed in the options has to be
  // moved by its owner.
  if (ownManualClock_) ownManualClock_->Advance(options_.headlessFrameTime);
  double now = clock_->Seconds();
  double delta = now - lastClock_;
  lastClock_ = now;
  Step(delta);
  if (!options_.headless && targetFrameRate_ > 0) {
    // The budget counts from the start of the frame, so work is part of it: at 50 fps a frame that
    // worked 5 ms sleeps about 15 ms, and one that took over 20 ms does not sleep.
    auto budget = std::chrono::duration<double>(1.0 / targetFrameRate_);
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget));
  }
}

void Engine::Step(double realDelta) {
  if (shutDown_) return;
  if (!(realDelta >= 0.0)) realDelta = 0.0;  // a clock that stepped back, or NaN
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  // The cap applies before the scale: with a maximum of 0.1 and a time scale of 2, a real delta of
  // 0.5 gives 0.2 of game time, while unscaledTime still grows by 0.5.
  time_.deltaTime =
      static_cast<float>(std::min(realDelta, static_cast<double>(time_.maximumDeltaTime))) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDelta;
  // Read from the clock rather than summed, so calling Step directly moves unscaledTime but not
  // this unless the clock moves too.
  time_.realtimeSinceStartup = clock_->Seconds() - startClock_;
  ++time_.frameCount;

  RunHooks(FramePhase::Input);
  // Keys reported by the window during the input phase, or by tests between frames.
  Input::NewFrame();
  FixedSteps();
  // Starts what the fixed steps did not: components added during them, or all pending ones in a
  // frame too short for a fixed step.
  scene_.RunPendingStarts();
  scene_.RunUpdate();
  RunHooks(FramePhase::Update);
  scheduler_->RunRoutinesPhase();
  RunHooks(FramePhase::Routines);
  tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
  RunHooks(FramePhase::Tweens);
  scene_.RunLateUpdate();
  RunHooks(FramePhase::LateUpdate);
  // Comes before Render, so drawing hooks no longer meet objects destroyed during this frame.
  scene_.FlushDestroyed();
  RunHooks(FramePhase::Destroy);
  RunHooks(FramePhase::Render);
}

void Engine::FixedSteps() {
  // Time left over carries into the next frame: with a step of 0.02, a delta of 0.05 runs two
  // steps and keeps 0.01, and a further 0.01 then makes the third.
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // Tolerance so that frame times that sum to a step in decimal still make one.
  while (step > 0.0 && fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    scene_.RunPendingStarts();
    scene_.RunFixedUpdate();
    RunHooks(FramePhase::FixedUpdate);
    // Null until something calls physics(); the hooks of both physics phases run regardless.
    if (physics_) physics_->Step(static_cast<float>(step));
    RunHooks(FramePhase::PhysicsStep);
    if (physics_) physics_->DeliverContacts();
    RunHooks(FramePhase::Contacts);
    time_.inFixedStep = false;
  }
  // The tolerance can take a step slightly early and leave a tiny negative rest, which is dropped.
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame();
}

void Engine::RunSeconds(double seconds) {
  // Measured in unscaled time, so a time scale of 0 does not stall the loop. The small margin
  // keeps rounding in the sum from adding a frame: 60 frames of 1/60 s make one second, not 61.
  double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end && !quitRequested_) Frame();
}

int Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_[static_cast<size_t>(phase)].push_back({id, std::move(hook)});
  return id;
}

void Engine::RemovePhaseHook(int id) {
  // Ids are unique across phases, so every list is searched; an unknown id changes nothing.
  for (auto& list : hooks_) {
    for (auto& h : list) {
      if (h.id == id) h.fn = nullptr;  // cleared in place: a hook may remove itself while the list runs
    }
  }
}

namespace {
// One check shared by all engines, called after the hooks of each phase even when the phase has
// none.
Engine::PhaseCheck& PhaseCheckSlot() {
  static Engine::PhaseCheck check;
  return check;
}
}  // namespace

void Engine::SetPhaseCheck(PhaseCheck check) { PhaseCheckSlot() = std::move(check); }

void Engine::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<size_t>(phase)];
  // Fixed before the loop, so a hook added to this phase while it runs waits for the phase's next
  // run.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (!list[i].fn) continue;
    auto fn = list[i].fn;  // copy: the list may grow while the hook runs
    Guarded(fn, [phase] { return std::string(FramePhaseName(phase)) + " hook"; });
  }
  // Removed hooks are erased only now, when no index into the list is in use.
  std::erase_if(list, [](const Hook& h) { return !h.fn; });
  if (const PhaseCheck& check = PhaseCheckSlot()) check(*this, phase);
}

void Engine::SetApplicationPaused(bool paused) {
  paused_ = paused;
  scene_.SendApplicationPause(paused);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before any hook runs, so a Shutdown or Step called from a quit or destroy hook returns at
  // once.
  shutDown_ = true;
  scene_.SendApplicationQuit();
  scene_.DestroyAll();
  // Then what no object owned: tasks still waiting, tweens still running (none is resumed or called).
  scheduler_->Shutdown();
  tweens_->Clear();
}

int Application::targetFrameRate() { return gCurrent ? gCurrent->targetFrameRate() : -1; }
void Application::SetTargetFrameRate(int fps) {
  if (gCurrent) gCurrent->SetTargetFrameRate(fps);
}
void Application::Quit() {
  if (gCurrent) gCurrent->RequestQuit();
}
// With no engine the answer is headless, but not deterministic.
bool Application::isHeadless() { return gCurrent ? gCurrent->options().headless : true; }
bool Application::isDeterministic() { return gCurrent && gCurrent->options().deterministic; }
const std::string& Application::persistentDataPath() { return gPersistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { gPersistentDataPath = std::move(path); }

}  // namespace engine
