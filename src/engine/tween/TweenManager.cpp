/*
 * Stores tweens and sequences as nodes in reusable slots and carries out the handle calls on them.
 * A handle is only a slot index and an id: a call looks the pair up in the manager bound as
 * current, and a pair that matches no live node changes nothing there. A second index, from target
 * to slots, serves Kill by target. Pausing, playing, killing and counting apply to nodes without a
 * parent, since a sequence drives its children. The kill calls raise depth_ while they work and
 * call FlushFrees after lowering it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenInternal.h"

namespace engine {

using tween_detail::kChunk;
using tween_detail::kNone;

namespace {

// Handles store no manager, so they act on whichever one is bound here. This is a plain pointer,
// so binding and handle calls need to stay on one thread.
TweenManager* gCurrent = nullptr;
// Unique over the whole process, so a handle from an engine that is gone never names a new tween.
std::atomic<uint64_t> gNextId{1};

// The generation fills the upper 32 bits, so an index used again under a new generation gets
// another key: generation 2, index 5 gives 0x200000005.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Nodes: one per tween or sequence, in stable chunks (callbacks may add tweens while one runs).

TweenManager::TweenManager(Scheduler& scheduler) : scheduler_(scheduler) {}

TweenManager::~TweenManager() {
  Clear();
  if (gCurrent == this) gCurrent = nullptr;
}

TweenManager* TweenManager::Current() { return gCurrent; }
void TweenManager::Bind(TweenManager* manager) { gCurrent = manager; }
TweenManager& TweenManager::Get() {
  if (!gCurrent) throw std::logic_error("tweens: no engine is running");
  return *gCurrent;
}

TweenManager::Node* TweenManager::Live(uint32_t index, uint64_t id) const {
  // Both tests must come first: a free node has id 0 and would match an empty handle, and At must
  // not index a chunk that does not exist.
  if (id == 0 || index >= capacity_) return nullptr;
  Node& n = At(index);
  return n.id == id && !n.killed ? &n : nullptr;
}

// Takes the slot freed last, or grows by one. Index 1024 opens chunk 1 at slot 0, and existing
// nodes do not move. Fields not set here, such as loops, delay and the callbacks, must already
// hold their defaults, so a slot has to be reset before its index enters free_.
Tween TweenManager::MakeNode(Kind kind, std::unique_ptr<Value> value, ObjectId target, float duration, Ease ease) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (capacity_ % kChunk == 0) chunks_.push_back(std::make_unique<Node[]>(kChunk));
    index = capacity_++;
  }
  Node& n = At(index);
  n.id = gNextId.fetch_add(1, std::memory_order_relaxed);
  n.kind = kind;
  n.ease = ease;
  n.value = std::move(value);
  n.target = target;
  // Zero, negative, infinite and NaN durations all become 0.
  n.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
  active_.push_back({index, n.id});
  if (!target.IsNull()) Index(index, target);
  return {index, n.id};
}

Tween TweenManager::Make(std::unique_ptr<Value> value, ObjectId target, float duration, Ease ease) {
  return MakeNode(Kind::Tweener, std::move(value), target, duration, ease);
}

void TweenManager::Index(uint32_t index, ObjectId target) { byTarget_[Key(target)].push_back(index); }

void TweenManager::Unindex(uint32_t index, ObjectId target) {
  auto it = byTarget_.find(Key(target));
  if (it == byTarget_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), index), list.end());
  if (list.empty()) byTarget_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Control

int TweenManager::Kill(ObjectId target, bool complete) {
  if (target.IsNull()) return 0;
  auto it = byTarget_.find(Key(target));
  if (it == byTarget_.end()) return 0;
  std::vector<uint32_t> list = it->second;  // the callbacks may change the index
  int count = 0;
  ++depth_;
  for (uint32_t index : list) {
    Node& n = At(index);
    // Callbacks run by an earlier pass may have killed, freed or retargeted this slot, so the
    // copied list is checked again. A tween already jumping to its end is skipped, so a callback
    // cannot complete it twice.
    if (n.id == 0 || n.killed || n.completing || n.parent != kNone || !(n.target == target)) continue;
    ++count;
    if (complete) {
      Complete(index);
    } else {
      Finish(index, false);
    }
  }
  --depth_;
  FlushFrees();
  return count;
}

int TweenManager::KillAll(bool complete) {
  // A copy, so tweens created by callbacks during the loop are not killed.
  std::vector<Active> all = active_;
  int count = 0;
  ++depth_;
  for (const Active& a : all) {
    Node* n = Live(a.index, a.id);
    if (!n || n->parent != kNone || n->completing) continue;
    ++count;
    if (complete) {
      Complete(a.index);
    } else {
      Finish(a.index, false);
    }
  }
  --depth_;
  FlushFrees();
  return count;
}

// Marks only the tweens it stopped itself. If one of three was already paused by hand, this
// returns 2 and ResumeAll restarts just those two.
int TweenManager::PauseAll() {
  int count = 0;
  for (const Active& a : active_) {
    Node* n = Live(a.index, a.id);
    if (!n || n->parent != kNone || !n->playing) continue;
    n->playing = false;
    n->pausedByAll = true;
    ++count;
  }
  return count;
}

int TweenManager::ResumeAll() {
  int count = 0;
  for (const Active& a : active_) {
    Node* n = Live(a.index, a.id);
    if (!n || n->parent != kNone || !n->pausedByAll) continue;
    n->playing = true;
    n->pausedByAll = false;
    ++count;
  }
  return count;
}

size_t TweenManager::activeCount() const {
  size_t count = 0;
  for (const Active& a : active_) {
    Node* n = Live(a.index, a.id);
    if (n && n->parent == kNone) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Handles

namespace {
TweenManager* Manager() { return TweenManager::Current(); }
}  // namespace

// A tween in a killed sequence counts as gone even if its own node is not marked killed, hence the
// test at each step up.
TweenManager::Node* TweenManager::RootOf(uint32_t index, uint64_t id) const {
  Node* n = Live(index, id);
  while (n && n->parent != kNone) {
    n = &At(n->parent);
    if (n->killed) return nullptr;
  }
  return n;
}

bool Tween::IsActive() const {
  TweenManager* m = Manager();
  return m && m->RootOf(index_, id_);
}

bool Tween::IsPlaying() const {
  TweenManager* m = Manager();
  TweenManager::Node* root = m ? m->RootOf(index_, id_) : nullptr;
  return root && root->playing;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->ease = ease;
  return *this;
}

// The finite test is needed because std::max(NaN, 0) returns NaN. Infinite, NaN and negative
// delays become 0.
Tween& Tween::SetDelay(float seconds) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenManager* m = Manager()) {
    if (auto* n = m->Live(index_, id_)) {
      // For example, -5 becomes -1 and 0 becomes 1.
      n->loops = loops < 0 ? -1 : std::max(loops, 1);
      n->loopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->relative = relative;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::SetCompleteEvenIfTargetDies(bool complete) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->completeEvenIfTargetDies = complete;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) { return SetTargetId(target ? target->Id() : ObjectId{}); }

Tween& Tween::SetTargetId(ObjectId target) {
  TweenManager* m = Manager();
  if (!m) return *this;
  auto* n = m->Live(index_, id_);
  if (!n) return *this;
  // The old entry has to go before n->target changes, as it is found by the old target. Null
  // targets are not indexed, here or in MakeNode.
  if (!n->target.IsNull()) m->Unindex(index_, n->target);
  n->target = target;
  if (!target.IsNull()) m->Index(index_, target);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  if (TweenManager* m = Manager()) {
    if (auto* n = m->Live(index_, id_); n && n->parent == kNone) {
      n->playing = false;
      // Clearing the flag makes this a pause by hand, which ResumeAll leaves alone.
      n->pausedByAll = false;
    }
  }
}

void Tween::Play() {
  if (TweenManager* m = Manager()) {
    if (auto* n = m->Live(index_, id_); n && n->parent == kNone) {
      n->playing = true;
      n->pausedByAll = false;
    }
  }
}

void Tween::Kill(bool complete) {
  TweenManager* m = Manager();
  if (!m) return;
  auto* n = m->Live(index_, id_);
  // A callback that kills its own tween while it is being completed ends here.
  if (!n || n->parent != kNone || n->completing) return;
  ++m->depth_;
  if (complete) {
    m->Complete(index_);
  } else {
    m->Finish(index_, false);
  }
  --m->depth_;
  m->FlushFrees();
}

Tween& Tween::Append(Tween tween) {
  TweenManager* m = Manager();
  if (m && m->Live(index_, id_) && m->Live(tween.index_, tween.id_))
    m->Add(index_, tween.index_, m->At(index_).duration, false);
  return *this;
}

Tween& Tween::Join(Tween tween) {
  TweenManager* m = Manager();
  if (m && m->Live(index_, id_) && m->Live(tween.index_, tween.id_)) m->Add(index_, tween.index_, 0.0, true);
  return *this;
}

// With 0.0 as its first argument, std::max turns NaN into 0 as well as negative times.
Tween& Tween::Insert(float atSeconds, Tween tween) {
  TweenManager* m = Manager();
  if (m && m->Live(index_, id_) && m->Live(tween.index_, tween.id_))
    m->Add(index_, tween.index_, std::max(0.0, static_cast<double>(atSeconds)), false);
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  TweenManager* m = Manager();
  if (!m) return *this;
  auto* n = m->Live(index_, id_);
  if (!n || n->kind != TweenManager::Kind::Sequence || n->started) {
    Log::Error("Tween sequence: cannot add an interval: not a sequence, or already started");
    return *this;
  }
  // An interval adds no entry, only length, so the next Append starts later: 2 seconds plus 0.5
  // gives 2.5. NaN and negative values fail the test.
  if (seconds > 0.0f) n->duration += seconds;
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
  TweenManager* m = Manager();
  if (m && m->Live(index_, id_)) m->AddCallback(index_, m->At(index_).duration, std::move(callback));
  return *this;
}

Tween& Tween::InsertCallback(float atSeconds, std::function<void()> callback) {
  TweenManager* m = Manager();
  if (m && m->Live(index_, id_)) m->AddCallback(index_, atSeconds, std::move(callback));
  return *this;
}

detail::TweenWait Tween::WaitForCompletion() const { return detail::TweenWait(*this); }

// The result goes back through await_suspend: true leaves the coroutine suspended, false resumes
// it at once.
bool detail::TweenWait::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler("WaitForCompletion");
  if (DestroyIfCancelled(p)) return true;
  TweenManager* m = TweenManager::Current();
  TweenManager::Node* n = m ? m->Live(tween_.index_, tween_.id_) : nullptr;
  // With no live tween to end the wait, suspending would leave the coroutine waiting for good, so
  // it goes on at once.
  if (!n) return false;
  scheduler_ = &s;
  id_ = s.AddSignal(p);
  // Added to a list, because several coroutines can wait for one tween.
  n->waits.push_back(id_);
  return true;
}

}  // namespace engine
