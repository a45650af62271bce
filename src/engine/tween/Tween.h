#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/async/Wait.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : uint8_t {
  Restart,  // each cycle starts again from the beginning
  Yoyo,     // cycles go forward and backward in turn
};

namespace detail {
class TweenWait;
}

/// A handle to a tween or a sequence made by the TweenManager. A plain value: it may outlive its
/// tween and then reads as inactive; every call on an inactive handle does nothing.
///
/// Settings apply from the next update; set them right after creating the tween and before adding
/// it to a sequence. Tweens inside a sequence are driven by it: a tween's delay shifts it within the
/// sequence, its own Pause, Play, Kill and time setting do nothing, and Kill by target finds only
/// the sequence (set the sequence's target).
class Tween {
 public:
  Tween() = default;

  /// True until the tween completes or is killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;

  Tween& SetEase(Ease ease);
  /// Seconds before the tween starts; start values are read when it starts.
  Tween& SetDelay(float seconds);
  /// Number of cycles, -1 for ever (an endless tween never completes).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is an offset from the start value (rotate by, move by).
  Tween& SetRelative(bool relative = true);
  /// Advance with real time instead of game time.
  Tween& SetIgnoreTimeScale(bool ignore = true);
  /// Run to the end, completion included, even when the target is destroyed on the way; the values
  /// of a dead target are skipped. Without it a dead target kills the tween without completion.
  Tween& SetCompleteEvenIfTargetDies(bool complete = true);
  /// The object the tween belongs to, for Kill by target and the dead-target rule. Tweens of a
  /// Transform have it as their target already; sequences and value tweens have none until set.
  Tween& SetTarget(const Object* target);
  template <typename T>
  Tween& SetTarget(const Ref<T>& target) {
    return SetTargetId(target.Id());
  }

  /// Called after every update of the tween's value.
  Tween& OnUpdate(std::function<void()> callback);
  /// Called when the tween reaches its end (or is completed by Kill(true)), before awaiters resume.
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  /// Stop the tween. With complete it first jumps to its end: the values land on their end values,
  /// the completion callbacks run (of the tweens inside a sequence too), while callbacks placed in a
  /// sequence that were not reached yet are skipped. An endless tween has no end: it is killed
  /// without completion.
  void Kill(bool complete = false);

  // Sequences (made by TweenManager::CreateSequence); only before the sequence starts.
  /// Add a tween at the end of the sequence.
  Tween& Append(Tween tween);
  /// Add a tween at the start time of the one added last.
  Tween& Join(Tween tween);
  /// Add a tween at a time of the sequence.
  Tween& Insert(float atSeconds, Tween tween);
  /// Lengthen the sequence by a pause.
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> callback);
  Tween& InsertCallback(float atSeconds, std::function<void()> callback);

  /// co_await tween.WaitForCompletion(): resumes when the tween completes or is killed.
  detail::TweenWait WaitForCompletion() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  friend class detail::TweenWait;
  Tween(uint32_t index, uint64_t id) : index_(index), id_(id) {}
  Tween& SetTargetId(ObjectId target);

  uint32_t index_ = 0;
  uint64_t id_ = 0;  // unique for the process; 0 is no tween
};

namespace detail {
/// The awaiter of Tween::WaitForCompletion.
class TweenWait : public SchedulerWait {
 public:
  explicit TweenWait(Tween tween) : tween_(tween) {}
  bool await_ready() const { return !tween_.IsActive(); }
  template <std::derived_from<PromiseBase> P>
  bool await_suspend(std::coroutine_handle<P> h) {
    return Suspend(h.promise());
  }
  void await_resume() noexcept { id_ = {}; }

 private:
  bool Suspend(PromiseBase& p);
  Tween tween_;
};
}  // namespace detail

}  // namespace engine
