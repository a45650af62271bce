#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Scheduler;
class Transform;

enum class RotateMode : uint8_t {
  Fast,       // each Euler angle takes the shorter way (at most 180 degrees)
  Beyond360,  // Euler angles are interpolated as given: 0 to 720 turns twice
};

/// The engine's tweens, owned by the Engine and advanced once per frame in the Tweens phase (after
/// routines, before LateUpdate) by the frame's game time, or real time for tweens that ignore the
/// time scale. A tween plays from its creation: one made before the Tweens phase advances in that
/// phase by the whole frame time, one made during it (from a callback) from the next frame on.
///
/// - Targets are handles. A tween whose target is destroyed is killed without its completion,
///   unless it was told to run to its end regardless (Tween::SetCompleteEvenIfTargetDies).
/// - Start values are read when a tween starts (after its delay; inside a sequence, when the
///   sequence reaches it); end values are reached exactly. Easing defaults to kDefaultEase.
/// - Sequences: Append, Join, Insert, AppendInterval, AppendCallback, InsertCallback. Within one
///   update a sequence handles its entries in order of their start time (ties in the order added).
///   A sequence plays its own timeline linearly; it loops like a tween.
/// - Every call into game code (setters and getters, update, completion and sequence callbacks) is
///   an error boundary: the failure is logged. A failing setter or getter also kills its tween
///   (without completion), so a broken binding is reported once, not every frame.
/// - At most 64 loop cycles play in one update; a frame longer than that skips whole cycles.
/// Main thread only.
class TweenManager {
 public:
  explicit TweenManager(Scheduler& scheduler);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The running engine's manager, or null.
  static TweenManager* Current();
  /// The running engine's manager; throws std::logic_error when no engine runs.
  static TweenManager& Get();
  static void Bind(TweenManager* manager);

  /// The Tweens phase (called by the Engine).
  void Update(float deltaTime, float unscaledDeltaTime);
  /// Drop every tween without calling anything (engine shutdown).
  void Clear();

  // Transform tweens; the transform is the target.
  Tween Move(Ref<Transform> target, Vector3 to, float duration);
  Tween LocalMove(Ref<Transform> target, Vector3 to, float duration);
  /// One axis of the local position; the other axes stay as they are at each update.
  Tween LocalMoveX(Ref<Transform> target, float to, float duration);
  Tween LocalMoveY(Ref<Transform> target, float to, float duration);
  Tween LocalMoveZ(Ref<Transform> target, float to, float duration);
  /// The local scale.
  Tween Scale(Ref<Transform> target, Vector3 to, float duration);
  Tween Scale(Ref<Transform> target, float to, float duration) { return Scale(target, Vector3(to, to, to), duration); }
  /// World rotation by Euler angles (degrees), interpolated angle by angle.
  Tween Rotate(Ref<Transform> target, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  Tween LocalRotate(Ref<Transform> target, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  /// Shake the local position around where it is when the shake starts, and come back there.
  /// strength: the largest offset per axis; vibrato: direction changes per second; randomness:
  /// how far (degrees, 0 to 180) each new direction may turn from the straight reversal; snapping:
  /// whole units; fadeOut: the offsets shrink to nothing by the end. The offsets are drawn from the
  /// engine's random source when the shake is made. Linear by default.
  Tween ShakePosition(Ref<Transform> target, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

  // Any value through a getter and a setter (materials, widgets, a camera's field of view...).
  // Give the tween the object it belongs to with SetTarget.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to, float duration);
  Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration);
  /// A colour (every channel).
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
  /// The alpha of a colour; the other channels stay as they are at each update.
  Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration);
  /// A virtual value from `from` to `to`, handed to onValue at every update.
  Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
  /// Call back after a delay of game time, or of real time when ignoreTimeScale.
  Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = false);
  /// An empty sequence; fill it before it starts (it starts with the next update).
  Tween CreateSequence();

  /// Kill the tweens (not those inside sequences) whose target this is. Returns how many.
  int Kill(ObjectId target, bool complete = false);
  int Kill(const Object* target, bool complete = false) { return target ? Kill(target->Id(), complete) : 0; }
  template <typename T>
  int Kill(const Ref<T>& target, bool complete = false) {
    return Kill(target.Id(), complete);
  }
  int KillAll(bool complete = false);
  /// Pause every playing tween; returns how many. Tweens made afterwards play on.
  int PauseAll();
  /// Resume exactly the tweens PauseAll paused and nobody paused, played or killed since.
  int ResumeAll();
  /// Tweens (sequences counted once) still active.
  size_t activeCount() const;

  /// What a tween changes (internal).
  class Value;

 private:
  friend class Tween;
  friend class detail::TweenWait;
  struct Node;
  struct Entry;
  enum class Kind : uint8_t;

  Node* Live(uint32_t index, uint64_t id) const;
  Node& At(uint32_t index) const;
  Tween Make(std::unique_ptr<Value> value, ObjectId target, float duration, Ease ease);
  Tween MakeNode(Kind kind, std::unique_ptr<Value> value, ObjectId target, float duration, Ease ease);
  void Index(uint32_t index, ObjectId target);
  void Unindex(uint32_t index, ObjectId target);
  void Advance(uint32_t index);
  bool Goto(uint32_t root, uint32_t index, double position, bool jumping);
  bool Evaluate(uint32_t root, uint32_t index, double position, bool withUpdate);
  bool Seek(uint32_t root, uint32_t index, double position, bool jumping);
  bool Drive(uint32_t root, uint32_t index, double from, double to, bool forward, bool fresh, bool jumping);
  Node* RootOf(uint32_t index, uint64_t id) const;
  void Rewind(uint32_t root, uint32_t index);
  void ReachEnd(uint32_t index);
  void Finish(uint32_t index, bool completed);
  void Complete(uint32_t index);
  void Release(uint32_t index);
  void FreeNow(uint32_t index);
  void FlushFrees();
  void WakeWaiters(Node& node);
  template <typename F>
  bool Call(uint32_t index, const char* what, F&& f);
  bool Add(uint32_t sequence, uint32_t child, double start, bool join);
  void AddCallback(uint32_t sequence, double at, std::function<void()> callback);

  Scheduler& scheduler_;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t capacity_ = 0;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;
  struct Active {
    uint32_t index;
    uint64_t id;
  };
  std::vector<Active> active_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> byTarget_;
  int updating_ = 0;  // inside Update
  int depth_ = 0;     // inside a call into game code
};

}  // namespace engine
