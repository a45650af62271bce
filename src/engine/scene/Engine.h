#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace engine {

class PhysicsWorld;
class Scheduler;
class TweenManager;

/// The phases of one frame, in the order they run.
enum class FramePhase : uint8_t {
  Input,        // platform events and input state
  FixedUpdate,  // per fixed step: FixedUpdate of components, then these hooks
  PhysicsStep,  // per fixed step: the physics world advances
  Contacts,     // per fixed step: trigger and collision callbacks
  Update,       // Start of new components, Update, then these hooks
  Routines,     // routines and tasks whose waits ended
  Tweens,       // tweens advance
  LateUpdate,   // LateUpdate of components, then these hooks
  Destroy,      // deferred destroys are carried out, then these hooks
  Render,       // drawing
  Count
};

const char* FramePhaseName(FramePhase phase);

struct EngineOptions {
  /// Headless runs step a fixed frame time and never sleep; windowed runs read the real clock and
  /// pace themselves to the target frame rate.
  bool headless = true;
  double headlessFrameTime = 1.0 / 60.0;
  /// Deterministic runs (headless game runs): a task's hop to a worker thread comes back in the
  /// next Routines phase, and package loads count as ready at once (their reads are waited for),
  /// so the frame anything completes on never depends on threads or the disk.
  bool deterministic = false;
  /// Seed of the engine's random source.
  uint32_t seed = 0;
  /// Real-time clock; by default a manual clock (headless) or the system clock (windowed).
  std::shared_ptr<Clock> clock;
};

/// Owns the scene and the time, and runs the frame loop. One engine is current at a time.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine created last and not yet destroyed.
  static Engine* Current();

  Scene& scene() { return scene_; }
  TimeState& time() { return time_; }
  /// The physics world, made on first use. Each fixed step advances it at the start of the
  /// PhysicsStep phase and delivers its contacts at the start of the Contacts phase.
  PhysicsWorld& physics();
  /// The physics world if something has used it, else null.
  PhysicsWorld* physicsIfCreated() const { return physics_.get(); }
  /// Resumes routines and tasks in the Routines phase.
  Scheduler& scheduler() { return *scheduler_; }
  /// Advances tweens in the Tweens phase.
  TweenManager& tweens() { return *tweens_; }
  const EngineOptions& options() const { return options_; }

  /// Run one frame: headless advances by the fixed frame time, windowed by the real clock (and
  /// sleeps to keep the target frame rate).
  void Frame();
  /// Run one frame of the given real duration in seconds. The phase order lives here.
  void Step(double realDelta);
  void RunFrames(int frames);
  /// Run frames until at least the given real seconds have passed.
  void RunSeconds(double seconds);

  /// Add a hook to a phase; hooks of a phase run in the order added. Returns an id for RemovePhaseHook.
  int AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);

  /// Frames per second the windowed loop aims at; 0 or less means as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// Deliver OnApplicationPause(paused) to every active, enabled component.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  /// Ask the main loop to stop after the current frame (window closed, Ctrl-C, Application::Quit).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// OnApplicationQuit to every active component, then destroy every object with its hooks.
  /// Runs once; the destructor calls it when nobody did.
  void Shutdown();

 private:
  void RunHooks(FramePhase phase);
  void FixedSteps();

  struct Hook {
    int id;
    std::function<void()> fn;
  };

  EngineOptions options_;
  std::shared_ptr<Clock> clock_;
  ManualClock* ownManualClock_ = nullptr;
  double lastClock_ = 0.0;
  double startClock_ = 0.0;
  double fixedAccumulator_ = 0.0;
  TimeState time_;
  // Declared before the scene so it outlives every collider leaving it while the scene goes.
  std::unique_ptr<PhysicsWorld> physics_;
  // Before the scene too: components stop their routines as they go.
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  Scene scene_;
  std::array<std::vector<Hook>, static_cast<size_t>(FramePhase::Count)> hooks_;
  int nextHookId_ = 1;
  int targetFrameRate_ = -1;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  Engine* previous_ = nullptr;
};

/// Application-wide settings and requests, routed to the current engine.
class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
  static bool isHeadless();
  /// The current engine runs deterministically (EngineOptions::deterministic).
  static bool isDeterministic();
  /// Folder where the game keeps its saves; set once at start-up.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
};

}  // namespace engine
