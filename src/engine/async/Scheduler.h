#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"

namespace engine {

struct TimeState;
class Component;
class WorkerPool;

/// A registration with the scheduler (a wait, a signal). Stale ids are ignored.
struct WaitId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: none
  explicit operator bool() const { return generation != 0; }
};

namespace detail {
/// A wait-until registration: the scheduler polls it each Routines phase.
class UntilPoll {
 public:
  virtual ~UntilPoll() = default;
  /// True when the wait is over (also when the condition threw; the awaiter rethrows).
  virtual bool Poll() noexcept = 0;
};
}  // namespace detail

/// Resumes coroutines whose waits ended; owned by the Engine and run in the Routines phase of each
/// frame (after Update, before tweens). One pass, in this order: returns from worker threads,
/// game-time delays (by due time, then by registration), real-time delays, next-frame waits,
/// wait-until conditions. A wait registered during the pass is resumed in a later frame, so a
/// coroutine that waits in a loop advances once per frame.
///
/// Game-time delays follow the frame's game time (time scale 0 holds them), real-time ones the
/// frame's unscaled time; both are exact under headless Step(dt). SwitchToWorker hands a coroutine
/// to a small pool of worker threads, started on first use.
///
/// Routines are tasks owned by a component (see Component::StartRoutine); the scheduler keeps the
/// table of running routines and stops them for their owners.
class Scheduler {
 public:
  explicit Scheduler(const TimeState& time);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// The running engine's scheduler (null when there is none).
  static Scheduler* Current();
  static void Bind(Scheduler* scheduler);
  /// True on the main thread: the thread that made the current scheduler (or when there is none).
  static bool IsMainThread();

  /// The Routines phase (called by the Engine).
  void RunRoutinesPhase();
  /// Stop every routine and destroy every coroutine still waiting here; joins the worker threads.
  /// The Engine calls this at shutdown; afterwards nothing is resumed.
  void Shutdown();

  /// Registered waits (delays, frame waits, conditions, signals) still pending.
  size_t pendingWaits() const { return liveWaits_; }
  size_t runningRoutines() const { return liveRoutines_; }
  /// True once Shutdown ran: new waits are refused (they would never end).
  bool isShutDown() const { return shutDown_; }
  /// Make the Routines phase wait until every frame handed to a worker has come back, so the frame
  /// a task resumes on does not depend on how long its worker took (deterministic runs).
  void SetWaitForWorkers(bool wait) { waitForWorkers_ = wait; }
  /// Threads of the worker pool, started on the first SwitchToWorker.
  static constexpr int kWorkerThreads = 2;

  // Routines (Component forwards here).
  Routine StartRoutine(Component& owner, Task<> task);
  void StopRoutine(const Component& owner, Routine routine);
  void StopAllRoutines(const Component& owner);
  bool IsRunning(Routine routine) const;

  // Registration, for awaiters. Main thread only unless noted.
  WaitId AddDelay(detail::PromiseBase& p, double seconds, bool realtime);
  WaitId AddNextFrame(detail::PromiseBase& p);
  WaitId AddUntil(detail::PromiseBase& p, detail::UntilPoll* poll);
  /// A wait ended by Signal (tweens use it).
  WaitId AddSignal(detail::PromiseBase& p);
  /// Resume the coroutine of a signal wait now; stale ids do nothing.
  void Signal(WaitId id);
  /// Forget a wait (its coroutine frame is going away).
  void CancelWait(WaitId id);
  /// Hand a suspended frame to the worker pool.
  void PostToWorker(detail::PromiseBase& p);
  /// Any thread: resume the frame (or finish its completion) on the main thread in the next pass.
  void PostToMain(detail::PromiseBase& p, bool completion);
  /// The scheduler of the worker thread we are on (null on other threads).
  static Scheduler* ForWorkerThread();

 private:
  enum class Kind : uint8_t { Free, Delay, NextFrame, Until, Signal };
  struct Slot {
    detail::PromiseBase* promise = nullptr;
    detail::UntilPoll* poll = nullptr;
    uint32_t generation = 1;
    Kind kind = Kind::Free;
  };
  struct Timed {
    double due;
    uint64_t seq;
    uint32_t index;
    uint32_t generation;
  };
  // Delays of one clock: a run sorted by (due, registration) whose due prefix is resumed in order,
  // and the delays registered since the last pass, merged in at the start of the next one (so a
  // delay registered during a pass waits for a later frame). Cheaper than a heap: a frame resumes a
  // prefix with one sequential scan.
  struct TimerQueue {
    std::vector<Timed> sorted;
    size_t head = 0;  // sorted[head..] are pending
    std::vector<Timed> incoming;
    std::vector<Timed> merged;
  };
  struct Framed {
    uint32_t index;
    uint32_t generation;
    int64_t frame;
  };
  struct MainItem {
    detail::PromiseBase* promise;
    bool completion;
  };
  struct RoutineRecord {
    uint64_t id = 0;  // 0: free
    const Component* ownerPtr = nullptr;
    Ref<Component> owner;
    std::string name;
    Task<> root;
  };

  WaitId Allocate(detail::PromiseBase& p, Kind kind);
  detail::PromiseBase* Take(uint32_t index, uint32_t generation);
  bool Live(uint32_t index, uint32_t generation) const;
  void RunTimed(TimerQueue& queue, double now);
  void RunNextFrames();
  void RunPolls();
  void DrainMainQueue(bool shuttingDown);
  Task<> RunRoutine(uint32_t index, uint64_t id, Task<> task);
  void FinishRoutine(uint32_t index, uint64_t id);
  void StopRecord(uint32_t index);
  void CancelChainOf(detail::PromiseBase* p);

  const TimeState& time_;
  std::thread::id mainThread_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t liveWaits_ = 0;
  uint64_t nextSeq_ = 0;
  TimerQueue gameDelays_;
  TimerQueue realDelays_;
  std::vector<Framed> nextFrames_;
  std::vector<Framed> frameBatch_;
  std::vector<WaitId> polls_;

  std::mutex mainMutex_;
  std::vector<MainItem> mainQueue_;
  std::vector<MainItem> mainBatch_;
  std::condition_variable backFromWorkers_;
  int atWorkers_ = 0;  // frames handed to a worker and not yet posted back (under mainMutex_)
  bool waitForWorkers_ = false;
  std::unique_ptr<WorkerPool> workers_;
  std::atomic<bool> shuttingDown_{false};
  bool shutDown_ = false;

  std::vector<RoutineRecord> routines_;
  std::vector<uint32_t> freeRoutines_;
  size_t liveRoutines_ = 0;
};

}  // namespace engine
