/*
 * Parks suspended coroutines in a table of slots and resumes them from a per-frame pass.
 * Registering a wait takes a slot, and the queues for delays, frames and conditions hold its index
 * and generation, not the frame itself. Resuming and cancelling both go through Take, which frees
 * the slot and makes queued copies of its id stale, so cancelling never searches a queue. Frames
 * sent to a worker thread return through a mutex-guarded queue. Routines have their own table,
 * where a wrapper task logs a failure and clears the record at the end.
 */
#include "engine/async/Scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/async/WorkerPool.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

std::atomic<Scheduler*> gCurrent{nullptr};
thread_local Scheduler* tWorkerOf = nullptr;

// Unique over the whole process, so a handle from an engine that is gone never names a new routine.
std::atomic<uint64_t> gNextRoutineId{1};

// Frame times are float sums: a delay that ends exactly on a frame must not slip to the next one.
constexpr double kDueTolerance = 1e-6;

// The registration number breaks ties, so delays due at the same time resume in the order they
// were registered.
constexpr auto kDueOrder = [](const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; };

}  // namespace

bool Routine::IsRunning() const {
  Scheduler* s = Scheduler::Current();
  return id_ != 0 && s && s->IsRunning(*this);
}

Scheduler::Scheduler(const TimeState& time) : time_(time), mainThread_(std::this_thread::get_id()) {
  slots_.emplace_back();  // index 0 stays unused, so a zeroed WaitId never names a slot
}

Scheduler::~Scheduler() {
  Shutdown();
  // Unbinds only itself: a scheduler bound in the meantime stays current.
  if (gCurrent.load() == this) gCurrent.store(nullptr);
}

Scheduler* Scheduler::Current() { return gCurrent.load(std::memory_order_acquire); }
void Scheduler::Bind(Scheduler* scheduler) { gCurrent.store(scheduler, std::memory_order_release); }
Scheduler* Scheduler::ForWorkerThread() { return tWorkerOf; }

bool Scheduler::IsMainThread() {
  if (tWorkerOf) return false;
  Scheduler* s = Current();
  return !s || s->mainThread_ == std::this_thread::get_id();
}

// ---------------------------------------------------------------------------------------------
// Wait slots

WaitId Scheduler::Allocate(detail::PromiseBase& p, Kind kind) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // The generation is left as Take set it, which is how the new id differs from those of earlier
  // users of the slot.
  Slot& s = slots_[index];
  s.promise = &p;
  s.poll = nullptr;
  s.kind = kind;
  ++liveWaits_;
  p.where = detail::PromiseBase::Where::Suspended;
  return {index, s.generation};
}

bool Scheduler::Live(uint32_t index, uint32_t generation) const {
  return index < slots_.size() && slots_[index].generation == generation && slots_[index].kind != Kind::Free;
}

detail::PromiseBase* Scheduler::Take(uint32_t index, uint32_t generation) {
  if (!Live(index, generation)) return nullptr;
  Slot& s = slots_[index];
  detail::PromiseBase* p = s.promise;
  s.promise = nullptr;
  s.poll = nullptr;
  s.kind = Kind::Free;
  // Outdates every id handed out for this use of the slot. On wrap-around 0 is skipped, because it
  // means no wait.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(index);
  --liveWaits_;
  return p;
}

WaitId Scheduler::AddDelay(detail::PromiseBase& p, double seconds, bool realtime) {
  if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN wait for the next pass
  WaitId id = Allocate(p, Kind::Delay);
  double now = realtime ? time_.unscaledTime : time_.time;
  (realtime ? realDelays_ : gameDelays_).incoming.push_back({now + seconds, nextSeq_++, id.index, id.generation});
  return id;
}

WaitId Scheduler::AddNextFrame(detail::PromiseBase& p) {
  WaitId id = Allocate(p, Kind::NextFrame);
  nextFrames_.push_back({id.index, id.generation, time_.frameCount});
  return id;
}

WaitId Scheduler::AddUntil(detail::PromiseBase& p, detail::UntilPoll* poll) {
  WaitId id = Allocate(p, Kind::Until);
  slots_[id.index].poll = poll;
  polls_.push_back(id);
  return id;
}

WaitId Scheduler::AddSignal(detail::PromiseBase& p) { return Allocate(p, Kind::Signal); }

void Scheduler::Signal(WaitId id) {
  if (!Live(id.index, id.generation) || slots_[id.index].kind != Kind::Signal) return;
  // Take comes before Resume, so the slot is already free when the coroutine runs, and a repeated
  // signal for the same id does nothing. The coroutine runs inside this call.
  if (detail::PromiseBase* p = Take(id.index, id.generation)) p->Resume();
}

// The queue entry stays behind and is skipped when its turn comes, because its generation no
// longer matches.
void Scheduler::CancelWait(WaitId id) { Take(id.index, id.generation); }

// ---------------------------------------------------------------------------------------------
// Threads

void Scheduler::PostToWorker(detail::PromiseBase& p) {
  if (shutDown_) throw std::logic_error("SwitchToWorker after the engine shut down");
  if (!workers_) {
    // The callback marks a pool thread as belonging to this scheduler; ForWorkerThread and
    // IsMainThread rely on that mark.
    workers_ = std::make_unique<WorkerPool>(kWorkerThreads, [this] { tWorkerOf = this; });
  }
  p.where = detail::PromiseBase::Where::Worker;
  {
    std::lock_guard lock(mainMutex_);
    // Counted before the job is posted, so a worker that returns at once finds its frame in the
    // count.
    ++atWorkers_;
  }
  detail::PromiseBase* promise = &p;
  workers_->Post([this, promise] {
    // A frame cancelled on its way here is destroyed on the main thread, where its owners live.
    if (promise->cancelRequested.load() || shuttingDown_.load()) {
      PostToMain(*promise, false);
    } else {
      promise->handle.resume();
    }
  });
}

void Scheduler::PostToMain(detail::PromiseBase& p, bool completion) {
  std::lock_guard lock(mainMutex_);
  mainQueue_.push_back({&p, completion});
  if (atWorkers_ > 0) --atWorkers_;
  backFromWorkers_.notify_all();
}

void Scheduler::DrainMainQueue(bool shuttingDown) {
  {
    std::lock_guard lock(mainMutex_);
    // The lock covers just the swap. Resumed coroutines may post again, which needs the same
    // mutex; what they post waits in mainQueue_ for the next drain.
    mainBatch_.swap(mainQueue_);
  }
  for (const MainItem& item : mainBatch_) {
    detail::PromiseBase* p = item.promise;
    if (item.completion) {
      detail::PromiseBase* next = p->Complete();
      if (!next) continue;
      // At shutdown the frame waiting for the finished task is cancelled with its whole chain
      // instead of being resumed.
      if (shuttingDown) {
        CancelChainOf(next);
      } else {
        next->Resume();
      }
    } else if (shuttingDown || p->cancelRequested.load()) {
      p->where = detail::PromiseBase::Where::Suspended;
      p->DestroyFrame();
    } else {
      p->Resume();
    }
  }
  mainBatch_.clear();
}

// ---------------------------------------------------------------------------------------------
// The Routines phase

void Scheduler::RunTimed(TimerQueue& q, double now) {
  // Merge what was registered since the last pass into the sorted run.
  if (!q.incoming.empty()) {
    // Equal delays registered one after another are already in order, so the linear check often
    // saves the sort.
    if (!std::is_sorted(q.incoming.begin(), q.incoming.end(), kDueOrder)) {
      std::sort(q.incoming.begin(), q.incoming.end(), kDueOrder);
    }
    if (q.head == q.sorted.size()) {
      q.sorted.swap(q.incoming);
      q.head = 0;
    } else if (!kDueOrder(q.incoming.front(), q.sorted.back())) {
      // Everything new is due no earlier than the last pending delay, so appending keeps the
      // order. With a run ending at 2.0, new delays from 2.5 on are appended, while one at 1.5
      // needs the merge below.
      q.sorted.insert(q.sorted.end(), q.incoming.begin(), q.incoming.end());
    } else {
      q.merged.clear();
      q.merged.reserve(q.sorted.size() - q.head + q.incoming.size());
      std::merge(q.sorted.begin() + static_cast<std::ptrdiff_t>(q.head), q.sorted.end(), q.incoming.begin(),
                 q.incoming.end(), std::back_inserter(q.merged), kDueOrder);
      q.sorted.swap(q.merged);
      q.head = 0;
    }
    q.incoming.clear();
  }
  // Resume the due prefix. Waits registered meanwhile go to `incoming`: a later frame.
  while (q.head < q.sorted.size() && q.sorted[q.head].due <= now + kDueTolerance) {
    // Head moves on before the coroutine runs. Take returns null for a delay that was cancelled,
    // and the entry is dropped.
    const Timed t = q.sorted[q.head++];
    if (detail::PromiseBase* p = Take(t.index, t.generation)) p->Resume();
  }
  if (q.head == q.sorted.size()) {
    q.sorted.clear();
    q.head = 0;
  } else if (q.head > 4096 && q.head * 2 > q.sorted.size()) {
    // Erases the used prefix once it is both long and more than half of the run, which keeps the
    // cost of moving entries low. A head of 5000 in 8000 entries is erased; in 12000 it stays.
    q.sorted.erase(q.sorted.begin(), q.sorted.begin() + static_cast<std::ptrdiff_t>(q.head));
    q.head = 0;
  }
}

void Scheduler::RunNextFrames() {
  // Resumed coroutines add to nextFrames_, so the batch being walked must be a separate vector.
  frameBatch_.swap(nextFrames_);
  for (const Framed& f : frameBatch_) {
    if (f.frame >= time_.frameCount) {
      // A wait registered at frame count 7 is put back while the count is still 7 and resumed once
      // it reaches 8.
      nextFrames_.push_back(f);  // registered this frame
    } else if (detail::PromiseBase* p = Take(f.index, f.generation)) {
      p->Resume();
    }
  }
  frameBatch_.clear();
}

void Scheduler::RunPolls() {
  // The count is fixed up front, so conditions added by coroutines resumed in this loop are first
  // polled in the next pass.
  const size_t count = polls_.size();
  for (size_t i = 0; i < count; ++i) {
    // Copied, because a resumed coroutine may add a condition and make the vector reallocate.
    WaitId id = polls_[i];
    // An earlier coroutine in this loop may have cancelled the wait, and its poll object may be
    // gone with the frame.
    if (!Live(id.index, id.generation)) continue;
    if (!slots_[id.index].poll->Poll()) continue;
    if (detail::PromiseBase* p = Take(id.index, id.generation)) p->Resume();
  }
  std::erase_if(polls_, [this](WaitId id) { return !Live(id.index, id.generation); });
}

void Scheduler::RunRoutinesPhase() {
  if (shutDown_) return;
  if (waitForWorkers_) {
    // Every hop to a worker comes back in the phase after it left, whatever the threads took.
    std::unique_lock lock(mainMutex_);
    // The wait releases the mutex, which workers need to post their frames back and lower the
    // count.
    backFromWorkers_.wait(lock, [this] { return atWorkers_ == 0; });
  }
  DrainMainQueue(false);
  RunTimed(gameDelays_, time_.time);
  RunTimed(realDelays_, time_.unscaledTime);
  RunNextFrames();
  RunPolls();
}

// ---------------------------------------------------------------------------------------------
// Routines

Routine Scheduler::StartRoutine(Component& owner, Task<> task) {
  if (!task.valid() || task.IsDone()) {
    // Finished before it was handed over: nothing to own. A failure is logged by the handle.
    return {};
  }
  GameObject* go = owner.gameObject();
  if (owner.IsDestroyed() || !go || !go->activeInHierarchy() || shutDown_) {
    Log::Error("{}: the component is {}; the routine is stopped", DescribeCall(&owner, "StartRoutine"),
               owner.IsDestroyed() ? "destroyed" : "inactive");
    task.CancelFrame();
    return {};
  }
  uint32_t index;
  if (!freeRoutines_.empty()) {
    index = freeRoutines_.back();
    freeRoutines_.pop_back();
  } else {
    index = static_cast<uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  const uint64_t id = gNextRoutineId.fetch_add(1);
  RoutineRecord& r = routines_[index];
  r.id = id;
  r.ownerPtr = &owner;
  // The raw pointer is used for comparing owners; logging goes through the Ref, which can be
  // tested before use.
  r.owner = Ref<Component>(&owner);
  r.name = std::string(task.name());
  ++liveRoutines_;
  // The record is filled in before this call because the routine may run to its end inside it, and
  // FinishRoutine then needs the record.
  Task<> root = RunRoutine(index, id, std::move(task));
  // Looks the record up again by index: the call may have grown the table, which leaves r
  // dangling, or finished the routine, which clears the id. In the second case the caller gets an
  // empty handle.
  if (index < routines_.size() && routines_[index].id == id) {
    routines_[index].root = std::move(root);
    return {index, id};
  }
  return {};
}

Task<> Scheduler::RunRoutine(uint32_t index, uint64_t id, Task<> task) {
  try {
    co_await task;
  } catch (const std::exception& e) {
    Ref<Component> owner = routines_[index].owner;
    Log::Error("{}: {}",
               owner ? DescribeCall(owner.Get(), "routine '" + routines_[index].name + "'")
                     : "routine '" + routines_[index].name + "'",
               e.what());
  } catch (...) {
    Log::Error("routine '{}': unknown exception", routines_[index].name);
  }
  // Reached after a failure too, since both handlers fall through, so a routine that threw also
  // gives its record back.
  FinishRoutine(index, id);
}

void Scheduler::FinishRoutine(uint32_t index, uint64_t id) {
  if (index >= routines_.size() || routines_[index].id != id) return;
  RoutineRecord& r = routines_[index];
  r.id = 0;
  r.ownerPtr = nullptr;
  r.owner.Reset();
  r.name.clear();
  // The root runs this very line: dropping its handle lets it finish on its own.
  Task<> root = std::move(r.root);
  freeRoutines_.push_back(index);
  --liveRoutines_;
}

void Scheduler::StopRecord(uint32_t index) {
  RoutineRecord& r = routines_[index];
  Task<> root = std::move(r.root);
  r.id = 0;
  r.ownerPtr = nullptr;
  r.owner.Reset();
  r.name.clear();
  freeRoutines_.push_back(index);
  --liveRoutines_;
  // Comes last because destroying the frame runs destructors, which may start or stop routines. By
  // then the record is free and r, which a growing table would invalidate, is no longer used.
  root.CancelFrame();
}

bool Scheduler::IsRunning(Routine routine) const {
  // A record can be reused, so the index alone proves nothing; a handle to an ended routine fails
  // on the id.
  return routine.id_ != 0 && routine.index_ < routines_.size() && routines_[routine.index_].id == routine.id_;
}

void Scheduler::StopRoutine(const Component& owner, Routine routine) {
  if (!IsRunning(routine)) return;
  if (routines_[routine.index_].ownerPtr != &owner) {
    Log::Warning("{}: the routine belongs to another component", DescribeCall(&owner, "StopRoutine"));
    return;
  }
  StopRecord(routine.index_);
}

void Scheduler::StopAllRoutines(const Component& owner) {
  // Walks by index and reads the size anew each round, since StopRecord can run code that grows
  // the table.
  for (uint32_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].id != 0 && routines_[i].ownerPtr == &owner) StopRecord(i);
  }
}

// ---------------------------------------------------------------------------------------------
// Shutdown

void Scheduler::CancelChainOf(detail::PromiseBase* p) {
  detail::PromiseBase* root = p->Root();
  root->Cancel();
}

void Scheduler::Shutdown() {
  if (shutDown_) return;
  // Set before anything is torn down, so worker jobs that have not started yet send their frames
  // back instead of resuming them. shutDown_ follows at the end.
  shuttingDown_.store(true);
  // Routines first: their owners are going.
  for (uint32_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].id != 0) StopRecord(i);
  }
  // Frames on worker threads come back through the main queue and are destroyed there.
  if (workers_) workers_->Stop();
  DrainMainQueue(true);
  // Every remaining wait belongs to some await chain: destroying the chain's outermost frame takes
  // the whole chain with it. A root another handle still holds reads as cancelled.
  for (int round = 0; round < 64 && liveWaits_ > 0; ++round) {
    // Starts at 1 because slot 0 is never used. Cancelling one chain can free several slots, so
    // each is checked when reached. Destructors may register new waits meanwhile, hence the
    // repeated rounds, capped at 64 so that shutdown ends.
    for (uint32_t i = 1; i < slots_.size(); ++i) {
      if (slots_[i].kind == Kind::Free) continue;
      CancelChainOf(slots_[i].promise);
    }
    DrainMainQueue(true);
  }
  shutDown_ = true;
  // What is left in the queues are ids that no later pass will look at, since RunRoutinesPhase
  // returns at once from now on.
  gameDelays_ = {};
  realDelays_ = {};
  nextFrames_.clear();
  polls_.clear();
}

}  // namespace engine
