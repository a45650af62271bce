// The tween timeline: sequences, and playing tweens and sequences forward, through their loops
// and to their ends.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenInternal.h"

namespace engine {

using tween_detail::kNone;

namespace {

// Seek compares this with the number of cycles still to enter. Above it, the cycles in between are
// skipped without driving their entries.
constexpr int64_t kMaxCyclesPerUpdate = 64;
// Slack, in seconds, for time comparisons: rounding left by summed frame times must not keep a
// tween just short of its end or of a cycle boundary.
constexpr double kEpsilon = 1e-9;

std::string TargetText(ObjectId target) {
  Object* o = ObjectTable::Resolve(target);
  if (auto* c = dynamic_cast<Component*>(o))
    return " of '" + (c->gameObject() ? c->gameObject()->GetPath() : "?") + "'";
  if (auto* g = dynamic_cast<GameObject*>(o)) return " of '" + g->GetPath() + "'";
  return target.IsNull() ? std::string() : std::string(" of a destroyed object");
}

}  // namespace

// While depth_ is raised, Release queues nodes instead of freeing them, so a callback that kills
// its own tween does not destroy the function it is running in. Evaluate kills the root when a
// start value or setter returns false here, but ignores the result of onUpdate.
template <typename F>
bool TweenManager::Call(uint32_t index, const char* what, F&& f) {
  ++depth_;
  bool ok = Guarded(std::forward<F>(f), [&] {
    Node& n = At(index);
    return std::string("tween ") + what + TargetText(n.target);
  });
  --depth_;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Sequences

bool TweenManager::Add(uint32_t sequence, uint32_t child, double start, bool join) {
  Node& s = At(sequence);
  Node& c = At(child);
  const char* problem = nullptr;
  if (s.kind != Kind::Sequence) {
    problem = "the tween is not a sequence";
  } else if (s.started || s.parent != kNone) {
    problem = "the sequence has already started or is inside another one";
  } else if (child == sequence || c.parent != kNone || c.started) {
    problem = "the tween is the sequence itself, already in a sequence, or already started";
  }
  if (problem) {
    Log::Error("Tween sequence: cannot add a tween: {}", problem);
    return false;
  }
  // A loop count of -1 would make the span below negative: -2 for a 2 second tween.
  if (c.loops < 0) {
    Log::Warning("Tween sequence: an endless tween inside a sequence plays once");
    c.loops = 1;
  }
  double span = c.duration * c.loops;
  // lastStart is kept without the tween's own delay. After a tween added at 3 with delay 0.5, a
  // joined one without delay starts at 3, not 3.5.
  if (join) start = s.lastStart;
  s.lastStart = start;
  start += c.delay;  // a tween's own delay shifts it inside the sequence
  c.delay = 0.0f;
  // From here Update passes over the child and drops it from active_; its time now comes from the
  // sequence.
  c.parent = sequence;
  s.entries.push_back({start, span, child, nullptr});
  // The longest reach wins, so a short entry added later can't cut the sequence. A 2 second tween
  // with 3 loops at 1 makes it at least 7 long.
  s.duration = std::max(s.duration, start + span);
  return true;
}

void TweenManager::AddCallback(uint32_t sequence, double at, std::function<void()> callback) {
  Node& s = At(sequence);
  if (s.kind != Kind::Sequence || s.started || s.parent != kNone) {
    Log::Error("Tween sequence: cannot add a callback: not a sequence, or already started");
    return;
  }
  // Drive opens a fresh cycle with a lower bound of -1, so a callback at or before -1 would never
  // fire.
  at = std::max(at, 0.0);
  s.entries.push_back({at, 0.0, kNone, std::move(callback)});
  // A callback at 5 in a 3 second sequence stretches it to 5, otherwise playback would end before
  // reaching it.
  s.duration = std::max(s.duration, at);
}

// ---------------------------------------------------------------------------------------------
// Playing

namespace {
// Length of all cycles without the delay: 2 seconds with 3 loops give 6. The zero test comes
// first, so an instant tween ends at once even when its loops are endless.
double TotalOf(double duration, int loops) {
  if (duration <= 0.0) return 0.0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return duration * std::max(loops, 1);
}
}  // namespace

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  ++updating_;
  // Tweens added from now on (from callbacks) wait for the next frame.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    // Copied because a callback may add tweens, and growth of active_ would invalidate a
    // reference. The id tells whether the slot still holds the same tween.
    const Active a = active_[i];
    Node* n = Live(a.index, a.id);
    if (!n || n->parent != kNone) continue;
    // Checked before the pause test, so a paused tween with a dead target is killed too.
    if (!n->target.IsNull() && !ObjectTable::Resolve(n->target) && !n->completeEvenIfTargetDies) {
      Finish(a.index, false);
      continue;
    }
    if (!n->playing) continue;
    double dt = n->ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    // With no time passing, a started tween has nothing to do, but a new one still goes on to
    // Advance and can read its start value.
    if (!(dt > 0.0) && n->started) continue;
    if (dt > 0.0) n->elapsed += dt;
    Advance(a.index);
  }
  --updating_;
  if (updating_ == 0) {
    // Removal waits until the outermost loop is over, since the loop walks active_ by position.
    std::erase_if(active_, [this](const Active& a) {
      Node* n = Live(a.index, a.id);
      return !n || n->parent != kNone;
    });
    FlushFrees();
  }
}

// elapsed includes the delay. With delay 1, duration 2 and 3 loops, elapsed 4.5 is position 3.5,
// in the second cycle; elapsed 7.2 is pulled back to exactly 6 and finishes.
void TweenManager::Advance(uint32_t index) {
  Node& n = At(index);
  if (n.elapsed + kEpsilon < n.delay) return;
  const double total = TotalOf(n.duration, n.loops);
  double position = std::max(0.0, n.elapsed - n.delay);
  const bool finished = position + kEpsilon >= total;
  if (finished) position = total;
  if (!Goto(index, index, position, false)) return;
  if (finished) Finish(index, true);
}

// position is in the tween's own time, across all its loops. root is the top-level tween: a
// failure anywhere below finishes the root, and false tells every caller up the chain to stop.
// jumping mutes sequence callbacks, but not onUpdate.
bool TweenManager::Goto(uint32_t root, uint32_t index, double position, bool jumping) {
  Node& n = At(index);
  if (n.kind == Kind::Sequence) return Seek(root, index, position, jumping);
  return Evaluate(root, index, position, true);
}

bool TweenManager::Evaluate(uint32_t root, uint32_t index, double position, bool withUpdate) {
  Node& n = At(index);
  const bool targetGone = !n.target.IsNull() && !ObjectTable::Resolve(n.target);
  // The root's setting decides for its children too. When it lets the tween run on, the value is
  // left alone while time and onUpdate continue.
  if (targetGone && !At(root).completeEvenIfTargetDies) {
    Finish(root, false);
    return false;
  }
  if (!n.started) {
    n.started = true;
    if (n.value && !targetGone && !Call(index, "start value", [&] { n.value->Startup(n.relative); })) {
      Finish(root, false);
      return false;
    }
  }
  float t = 1.0f;
  if (n.duration > 0.0) {
    double cycles = position / n.duration;
    auto c = static_cast<int64_t>(std::floor(cycles));
    double local = position - static_cast<double>(c) * n.duration;
    // With duration 2, position 5 is cycle 2 at half way, while position 4 becomes the end of
    // cycle 1. Without this step a restarting tween would finish on its start value.
    if (local < kEpsilon && c > 0) {
      // On a cycle boundary the finished cycle shows its end.
      --c;
      local = n.duration;
    }
    if (n.loops >= 0 && c >= std::max(n.loops, 1)) {
      c = std::max(n.loops, 1) - 1;
      local = n.duration;
    }
    t = static_cast<float>(std::clamp(local / n.duration, 0.0, 1.0));
    // Mirrored before easing, so the way back retraces the same curve.
    if (n.loopType == LoopType::Yoyo && (c & 1)) t = 1.0f - t;
  } else if (n.loopType == LoopType::Yoyo && n.loops > 0 && n.loops % 2 == 0) {
    t = 0.0f;  // an even number of instant back-and-forth cycles ends where it began
  }
  if (n.value && !targetGone) {
    const float e = EaseValue(n.ease, t);
    if (!Call(index, "value", [&] { n.value->Apply(e); })) {
      Finish(root, false);
      return false;
    }
  }
  // The setter may have killed the tween, so the flag is read again after each call into game
  // code.
  if (At(root).killed) return false;
  if (withUpdate && n.onUpdate) {
    Call(index, "onUpdate", [&] { n.onUpdate(); });
    if (At(root).killed) return false;
  }
  return true;
}

// Moves the sequence from its stored position to target, cut at cycle boundaries, and hands each
// piece to Drive in time local to the cycle. fresh means that nothing of the current cycle has
// played yet, so entries at its very start are still due.
bool TweenManager::Seek(uint32_t root, uint32_t index, double target, bool jumping) {
  Node& s = At(index);
  if (!s.started) {
    s.started = true;
    // Sorted once, on the first run; Drive's forward loop stops at the first entry that lies ahead
    // and depends on this order.
    std::stable_sort(s.entries.begin(), s.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
    s.position = 0.0;
    s.cycle = 0;
    s.fresh = true;
  }
  const double d = s.duration;
  if (d <= 0.0) {
    // An instant sequence: one pass over everything at time 0.
    if (!s.fresh) return true;
    bool ok = Drive(root, index, 0.0, 0.0, true, true, jumping);
    s.fresh = false;
    return ok;
  }
  const int64_t lastCycle = s.loops < 0 ? std::numeric_limits<int64_t>::max() : std::max(s.loops, 1) - 1;
  double cur = s.position;
  for (;;) {
    if (At(root).killed) return false;
    const double cycleStart = static_cast<double>(s.cycle) * d;
    const double cycleEnd = cycleStart + d;
    if (target > cur + kEpsilon || (s.fresh && target >= cur)) {
      // The next cycle is entered when target lies beyond the boundary. A sequence of length 2
      // sent to exactly 2 rests on its end pose, and a later 2.1 enters cycle 1.
      if (cur >= cycleEnd - kEpsilon && !s.fresh) {
        if (s.cycle >= lastCycle) break;  // the last cycle is done
        // Enter the next cycle; far behind, skip whole pairs of cycles (parity keeps yoyo direction).
        int64_t want = std::min(static_cast<int64_t>(std::floor(target / d)), lastCycle);
        int64_t next = s.cycle + 1;
        // With length 1, cycle 0 done and target 100.5, want is 100 and next is 1. The gap of 99
        // adds 98, so cycles 99 and 100 play.
        if (want - next > kMaxCyclesPerUpdate) next += ((want - next) / 2) * 2;
        s.cycle = next;
        s.fresh = true;
        cur = static_cast<double>(next) * d;
        s.position = cur;
        if (s.loopType == LoopType::Restart) Rewind(root, index);
        continue;
      }
      const double segEnd = std::min(target, cycleEnd);
      // In a mirrored cycle local time runs down: with length 4, going from 5 to 6 in cycle 1
      // gives 1 to 2, turned into 3 to 2.
      double a = cur - cycleStart, b = segEnd - cycleStart;
      const bool mirrored = s.loopType == LoopType::Yoyo && (s.cycle & 1);
      if (mirrored) {
        a = d - a;
        b = d - b;
      }
      const bool fresh = s.fresh;
      s.fresh = false;
      if (!Drive(root, index, a, b, !mirrored, fresh, jumping)) return false;
      cur = segEnd;
      s.position = cur;
      if (cur >= target - kEpsilon) break;
    } else if (target < cur - kEpsilon) {
      // Driven backwards by a yoyo parent: within the current cycle only.
      const double segEnd = std::max(target, cycleStart);
      double a = cur - cycleStart, b = segEnd - cycleStart;
      const bool mirrored = s.loopType == LoopType::Yoyo && (s.cycle & 1);
      if (mirrored) {
        a = d - a;
        b = d - b;
      }
      // The direction is the reverse of the branch above: stepping back through a mirrored cycle
      // plays its entries forward.
      if (!Drive(root, index, a, b, mirrored, false, jumping)) return false;
      s.position = segEnd;
      break;
    } else {
      break;
    }
  }
  return true;
}

bool TweenManager::Drive(uint32_t root, uint32_t index, double a, double b, bool forward, bool fresh, bool jumping) {
  Node& s = At(index);
  const size_t n = s.entries.size();
  if (forward && (b > a || fresh)) {
    // Forward over (lo, b]; a fresh cycle includes its very start.
    const double lo = fresh ? -1.0 : a;
    for (size_t i = 0; i < n; ++i) {
      Entry& e = s.entries[i];
      if (e.start > b + kEpsilon) break;
      const double end = e.start + e.span;
      if (e.child == kNone) {
        // The lower bound is excluded and the upper included, so a callback at 1 fires in the step
        // from 0.9 to 1 and not again from 1 to 1.1.
        if (lo < e.start && !jumping && e.callback) {
          Call(index, "sequence callback", [&] { e.callback(); });
          if (At(root).killed) return false;
        }
        continue;
      }
      if (end <= lo) continue;  // passed in an earlier update
      const double p = std::clamp(b - e.start, 0.0, e.span);
      if (!Goto(root, e.child, p, jumping)) return false;
      // True in the step that crosses the child's end. It also holds while jumping, so children's
      // onComplete runs there although sequence callbacks don't.
      if (b - e.start + kEpsilon >= e.span && lo < end) {
        ReachEnd(e.child);
        if (At(root).killed) return false;
      }
    }
  } else if (!forward && b < a) {
    // Backward over [b, a) (a yoyo cycle on its way back).
    for (size_t i = n; i-- > 0;) {
      Entry& e = s.entries[i];
      if (e.start >= a) continue;
      const double end = e.start + e.span;
      if (e.child == kNone) {
        if (b <= e.start && !jumping && e.callback) {
          Call(index, "sequence callback", [&] { e.callback(); });
          if (At(root).killed) return false;
        }
        continue;
      }
      if (end < b) continue;
      const double p = std::clamp(b - e.start, 0.0, e.span);
      if (!Goto(root, e.child, p, jumping)) return false;
    }
  }
  return true;
}

// Puts started children back to their beginning for a new Restart cycle, last to first so that the
// earliest tween's start value stands. They stay started, so start values are not read again, and
// onUpdate is not called.
void TweenManager::Rewind(uint32_t root, uint32_t index) {
  Node& s = At(index);
  for (size_t i = s.entries.size(); i-- > 0;) {
    const Entry& e = s.entries[i];
    if (e.child == kNone) continue;
    Node& c = At(e.child);
    if (!c.started) continue;
    if (c.kind == Kind::Sequence) {
      Rewind(root, e.child);
      c.position = 0.0;
      c.cycle = 0;
      c.fresh = true;
    } else if (!Evaluate(root, e.child, 0.0, false)) {
      return;
    }
  }
}

void TweenManager::ReachEnd(uint32_t index) {
  // A tween inside a sequence got to its end (once per cycle of the sequence).
  Node& c = At(index);
  // Called in place, not moved out as in Finish, because the next cycle may need it again.
  if (c.onComplete) Call(index, "onComplete", [&] { c.onComplete(); });
  WakeWaiters(c);
}

void TweenManager::WakeWaiters(Node& node) {
  if (node.waits.empty()) return;
  std::vector<WaitId> waits;
  // Swapped out first, so waits registered during the signalling go to a new list and each id here
  // is signalled once.
  waits.swap(node.waits);
  ++depth_;
  for (WaitId id : waits) scheduler_.Signal(id);
  --depth_;
}

void TweenManager::Complete(uint32_t index) {
  Node& n = At(index);
  if (n.completing) return;
  const double total = TotalOf(n.duration, n.loops);
  // Endless loops have no end to jump to, so the tween is killed without its completion.
  if (!std::isfinite(total)) {
    Finish(index, false);
    return;
  }
  // Stops a callback run by the jump from starting the same jump again.
  n.completing = true;
  n.elapsed = n.delay + total;
  if (!Goto(index, index, total, true)) return;
  Finish(index, true);
}

void TweenManager::Finish(uint32_t index, bool completed) {
  Node& n = At(index);
  if (n.id == 0 || n.killed) return;
  // Set before any callback, so a nested Finish on this tween returns at the test above. Waiters
  // are woken whether it completed or was killed.
  n.killed = true;
  if (completed && n.onComplete) {
    std::function<void()> callback = std::move(n.onComplete);
    Call(index, "onComplete", [&] { callback(); });
  }
  WakeWaiters(n);
  Release(index);
}

void TweenManager::Release(uint32_t index) {
  if (updating_ > 0 || depth_ > 0) {
    pendingFree_.push_back(index);
  } else {
    FreeNow(index);
  }
}

void TweenManager::FlushFrees() {
  // Tested on every pass, since freeing a node can run destructors and signals that change the
  // queue.
  while (!pendingFree_.empty() && updating_ == 0 && depth_ == 0) {
    uint32_t index = pendingFree_.back();
    pendingFree_.pop_back();
    FreeNow(index);
  }
}

void TweenManager::FreeNow(uint32_t index) {
  Node& n = At(index);
  if (n.id == 0) return;
  // Take everything out first: dropping callbacks may run destructors that call back in here.
  std::unique_ptr<Value> value = std::move(n.value);
  std::function<void()> onUpdate = std::move(n.onUpdate), onComplete = std::move(n.onComplete);
  std::vector<Entry> entries = std::move(n.entries);
  std::vector<WaitId> waits = std::move(n.waits);
  if (!n.target.IsNull()) Unindex(index, n.target);
  // Resets the id to 0, which marks the slot as free and makes a repeated free of it do nothing.
  n = Node();
  free_.push_back(index);
  for (const Entry& e : entries) {
    if (e.child == kNone) continue;
    if (At(e.child).id == 0) continue;
    At(e.child).killed = true;
    // Children go with their sequence, straight to freeing, so their onComplete is not called.
    FreeNow(e.child);
  }
  for (WaitId id : waits) scheduler_.Signal(id);
}

void TweenManager::Clear() {
  ++depth_;
  // A full pass marks everything killed and drops the waits before the second pass destroys
  // anything, so destructors find no tween alive.
  for (uint32_t i = 0; i < capacity_; ++i) {
    Node& n = At(i);
    if (n.id == 0) continue;
    n.waits.clear();  // nothing is resumed
    n.killed = true;
  }
  --depth_;
  pendingFree_.clear();
  for (uint32_t i = 0; i < capacity_; ++i) {
    Node& n = At(i);
    if (n.id == 0) continue;
    n.waits.clear();
    FreeNow(i);
  }
  active_.clear();
  byTarget_.clear();
}

}  // namespace engine
