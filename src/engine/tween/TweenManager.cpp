#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Values: what a tween changes.

class TweenManager::Value {
 public:
  virtual ~Value() = default;
  /// Read the start value (and make a relative end absolute). Called once, when the tween starts.
  virtual void Startup(bool relative) = 0;
  /// Set the value at eased progress e (0 start, 1 end, beyond for overshooting curves).
  virtual void Apply(float e) = 0;
};

namespace {

TweenManager* gCurrent = nullptr;
// Unique over the whole process, so a handle from an engine that is gone never names a new tween.
std::atomic<uint64_t> gNextId{1};

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kChunk = 1024;
constexpr int64_t kMaxCyclesPerUpdate = 64;
constexpr double kEpsilon = 1e-9;

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color Lerp(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }
float Add(float a, float b) { return a + b; }
Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

enum class Prop : uint8_t { Position, LocalPosition, LocalScale };

class TransformValue final : public TweenManager::Value {
 public:
  TransformValue(Ref<Transform> target, Prop prop, int axis, Vector3 to)
      : target_(target), prop_(prop), axis_(axis), to_(to) {}
  void Startup(bool relative) override {
    Transform* t = target_.Get();
    if (!t) return;
    from_ = Read(t);
    if (axis_ >= 0) {
      float end = Axis(to_, axis_) + (relative ? Axis(from_, axis_) : 0.0f);
      to_ = from_;
      Axis(to_, axis_) = end;
    } else if (relative) {
      to_ = from_ + to_;
    }
  }
  void Apply(float e) override {
    Transform* t = target_.Get();
    if (!t) return;
    Vector3 v = Vector3::LerpUnclamped(from_, to_, e);
    if (axis_ >= 0) {
      Vector3 now = Read(t);
      Axis(now, axis_) = Axis(v, axis_);
      v = now;
    }
    switch (prop_) {
      case Prop::Position: t->SetPosition(v); break;
      case Prop::LocalPosition: t->SetLocalPosition(v); break;
      case Prop::LocalScale: t->SetLocalScale(v); break;
    }
  }

 private:
  Vector3 Read(const Transform* t) const {
    switch (prop_) {
      case Prop::Position: return t->position();
      case Prop::LocalPosition: return t->localPosition();
      case Prop::LocalScale: return t->localScale();
    }
    return {};
  }
  Ref<Transform> target_;
  Prop prop_;
  int axis_;
  Vector3 from_{}, to_;
};

class RotateValue final : public TweenManager::Value {
 public:
  RotateValue(Ref<Transform> target, bool local, Vector3 to, RotateMode mode)
      : target_(target), local_(local), mode_(mode), to_(to) {}
  void Startup(bool relative) override {
    Transform* t = target_.Get();
    if (!t) return;
    from_ = local_ ? t->localEulerAngles() : t->eulerAngles();
    if (relative) {
      to_ = from_ + to_;
    } else if (mode_ == RotateMode::Fast) {
      // Per angle, the shorter way round.
      auto near = [](float from, float to) {
        float d = std::fmod(to - from, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        return from + d;
      };
      to_ = {near(from_.x, to_.x), near(from_.y, to_.y), near(from_.z, to_.z)};
    }
  }
  void Apply(float e) override {
    Transform* t = target_.Get();
    if (!t) return;
    Quaternion q = Quaternion::Euler(Vector3::LerpUnclamped(from_, to_, e));
    if (local_) {
      t->SetLocalRotation(q);
    } else {
      t->SetRotation(q);
    }
  }

 private:
  Ref<Transform> target_;
  bool local_;
  RotateMode mode_;
  Vector3 from_{}, to_;
};

class ShakeValue final : public TweenManager::Value {
 public:
  ShakeValue(Ref<Transform> target, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
             bool fadeOut)
      : target_(target), snapping_(snapping) {
    // One direction change per 1/vibrato seconds; the last point is the start again.
    int points = std::max(2, static_cast<int>(std::lround(static_cast<double>(std::max(vibrato, 0)) * duration)));
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    offsets_.reserve(static_cast<size_t>(points));
    const Vector3 axes(strength.x != 0.0f ? 1.0f : 0.0f, strength.y != 0.0f ? 1.0f : 0.0f,
                       strength.z != 0.0f ? 1.0f : 0.0f);
    const Vector3 fallback = axes.x != 0.0f ? Vector3::Right() : (axes.y != 0.0f ? Vector3::Up() : Vector3::Forward());
    float yaw = Random::Range(0.0f, 360.0f);
    float pitch = Random::Range(-90.0f, 90.0f);
    for (int i = 0; i < points - 1; ++i) {
      if (i > 0) {
        // Roughly back the way it came, turned by up to `randomness`.
        yaw += 180.0f + Random::Range(-randomness, randomness);
        pitch = Mathf::Clamp(-pitch + Random::Range(-randomness, randomness), -90.0f, 90.0f);
      }
      float decay = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points - 1) : 1.0f;
      float cy = std::cos(yaw * Mathf::Deg2Rad), sy = std::sin(yaw * Mathf::Deg2Rad);
      float cp = std::cos(pitch * Mathf::Deg2Rad), sp = std::sin(pitch * Mathf::Deg2Rad);
      // The direction lies on the axes that have a strength (a flat shake stays flat at full size).
      Vector3 dir = Vector3::Scale(Vector3(cp * cy, sp, cp * sy), axes);
      if (dir.Magnitude() < 1e-4f) dir = fallback * (i % 2 == 0 ? 1.0f : -1.0f);
      Vector3 offset = Vector3::Scale(dir.Normalized(), strength) * decay;
      if (snapping_) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
      offsets_.push_back(offset);
    }
    offsets_.push_back(Vector3::Zero());
  }
  void Startup(bool /*relative*/) override {
    if (Transform* t = target_.Get()) origin_ = t->localPosition();
  }
  void Apply(float e) override {
    Transform* t = target_.Get();
    if (!t) return;
    const float n = static_cast<float>(offsets_.size());
    float x = Mathf::Clamp01(e) * n;
    auto i = static_cast<size_t>(std::min(x, n - 1.0f));
    Vector3 a = i == 0 ? Vector3::Zero() : offsets_[i - 1];
    Vector3 p = Vector3::LerpUnclamped(a, offsets_[i], x - static_cast<float>(i));
    if (snapping_) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    t->SetLocalPosition(origin_ + p);
  }

 private:
  Ref<Transform> target_;
  bool snapping_;
  Vector3 origin_{};
  std::vector<Vector3> offsets_;
};

template <typename T>
class GetSetValue final : public TweenManager::Value {
 public:
  GetSetValue(std::function<T()> getter, std::function<void(T)> setter, T to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  void Startup(bool relative) override {
    from_ = getter_();
    if (relative) to_ = Add(from_, to_);
  }
  void Apply(float e) override { setter_(Lerp(from_, to_, e)); }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T from_{}, to_;
};

class FadeValue final : public TweenManager::Value {
 public:
  FadeValue(std::function<Color()> getter, std::function<void(Color)> setter, float to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  void Startup(bool relative) override {
    from_ = getter_().a;
    if (relative) to_ += from_;
  }
  void Apply(float e) override {
    Color c = getter_();
    c.a = Lerp(from_, to_, e);
    setter_(c);
  }

 private:
  std::function<Color()> getter_;
  std::function<void(Color)> setter_;
  float from_ = 0.0f, to_;
};

class FloatValue final : public TweenManager::Value {
 public:
  FloatValue(float from, float to, std::function<void(float)> onValue) : from_(from), to_(to), onValue_(std::move(onValue)) {}
  void Startup(bool relative) override {
    if (relative) to_ += from_;
  }
  void Apply(float e) override {
    if (onValue_) onValue_(Lerp(from_, to_, e));
  }

 private:
  float from_, to_;
  std::function<void(float)> onValue_;
};

std::string TargetText(ObjectId target) {
  Object* o = ObjectTable::Resolve(target);
  if (auto* c = dynamic_cast<Component*>(o)) return " of '" + (c->gameObject() ? c->gameObject()->GetPath() : "?") + "'";
  if (auto* g = dynamic_cast<GameObject*>(o)) return " of '" + g->GetPath() + "'";
  return target.IsNull() ? std::string() : std::string(" of a destroyed object");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Nodes: one per tween or sequence, in stable chunks (callbacks may add tweens while one runs).

enum class TweenManager::Kind : uint8_t { Tweener, Sequence };

struct TweenManager::Entry {
  double start = 0.0;
  double span = 0.0;
  uint32_t child = kNone;  // kNone: a callback
  std::function<void()> callback;
};

struct TweenManager::Node {
  uint64_t id = 0;  // 0: free
  Kind kind = Kind::Tweener;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool playing = true;
  bool pausedByAll = false;
  bool started = false;
  bool killed = false;
  bool relative = false;
  bool ignoreTimeScale = false;
  bool completeEvenIfTargetDies = false;
  bool completing = false;  // Kill(true) is jumping it to its end
  bool fresh = true;  // sequences: the next pass starts a cycle (entries at its very start count)
  uint32_t parent = kNone;
  int loops = 1;
  int64_t cycle = 0;  // sequences: the cycle being played
  ObjectId target;
  float delay = 0.0f;
  double duration = 0.0;
  double elapsed = 0.0;   // top level: time since it began, delay included
  double position = 0.0;  // sequences: timeline position reached
  double lastStart = 0.0;  // sequences: start of the entry added last (Join)
  std::unique_ptr<TweenManager::Value> value;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::vector<Entry> entries;
  std::vector<WaitId> waits;
};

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

TweenManager::Node& TweenManager::At(uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }

TweenManager::Node* TweenManager::Live(uint32_t index, uint64_t id) const {
  if (id == 0 || index >= capacity_) return nullptr;
  Node& n = At(index);
  return n.id == id && !n.killed ? &n : nullptr;
}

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
// Creation

Tween TweenManager::Move(Ref<Transform> target, Vector3 to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::Position, -1, to), target.Id(), duration, kDefaultEase);
}
Tween TweenManager::LocalMove(Ref<Transform> target, Vector3 to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalPosition, -1, to), target.Id(), duration,
              kDefaultEase);
}
Tween TweenManager::LocalMoveX(Ref<Transform> target, float to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalPosition, 0, Vector3(to, 0, 0)), target.Id(),
              duration, kDefaultEase);
}
Tween TweenManager::LocalMoveY(Ref<Transform> target, float to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalPosition, 1, Vector3(0, to, 0)), target.Id(),
              duration, kDefaultEase);
}
Tween TweenManager::LocalMoveZ(Ref<Transform> target, float to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalPosition, 2, Vector3(0, 0, to)), target.Id(),
              duration, kDefaultEase);
}
Tween TweenManager::Scale(Ref<Transform> target, Vector3 to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalScale, -1, to), target.Id(), duration, kDefaultEase);
}
Tween TweenManager::Rotate(Ref<Transform> target, Vector3 eulerTo, float duration, RotateMode mode) {
  return Make(std::make_unique<RotateValue>(target, false, eulerTo, mode), target.Id(), duration, kDefaultEase);
}
Tween TweenManager::LocalRotate(Ref<Transform> target, Vector3 eulerTo, float duration, RotateMode mode) {
  return Make(std::make_unique<RotateValue>(target, true, eulerTo, mode), target.Id(), duration, kDefaultEase);
}
Tween TweenManager::ShakePosition(Ref<Transform> target, float duration, Vector3 strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
  return Make(std::make_unique<ShakeValue>(target, duration, strength, vibrato, randomness, snapping, fadeOut),
              target.Id(), duration, Ease::Linear);
}
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  return Make(std::make_unique<GetSetValue<float>>(std::move(getter), std::move(setter), to), {}, duration,
              kDefaultEase);
}
Tween TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                       float duration) {
  return Make(std::make_unique<GetSetValue<Vector2>>(std::move(getter), std::move(setter), to), {}, duration,
              kDefaultEase);
}
Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                       float duration) {
  return Make(std::make_unique<GetSetValue<Vector3>>(std::move(getter), std::move(setter), to), {}, duration,
              kDefaultEase);
}
Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
  return Make(std::make_unique<GetSetValue<Color>>(std::move(getter), std::move(setter), to), {}, duration,
              kDefaultEase);
}
Tween TweenManager::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
                         float duration) {
  return Make(std::make_unique<FadeValue>(std::move(getter), std::move(setter), alpha), {}, duration, kDefaultEase);
}
Tween TweenManager::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  return Make(std::make_unique<FloatValue>(from, to, std::move(onValue)), {}, duration, kDefaultEase);
}
Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
  Tween t = Make(nullptr, {}, seconds, Ease::Linear);
  Node& n = At(t.index_);
  n.onComplete = std::move(callback);
  n.ignoreTimeScale = ignoreTimeScale;
  return t;
}
Tween TweenManager::CreateSequence() { return MakeNode(Kind::Sequence, nullptr, {}, 0.0f, Ease::Linear); }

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
  if (c.loops < 0) {
    Log::Warning("Tween sequence: an endless tween inside a sequence plays once");
    c.loops = 1;
  }
  double span = c.duration * c.loops;
  if (join) start = s.lastStart;
  s.lastStart = start;
  start += c.delay;  // a tween's own delay shifts it inside the sequence
  c.delay = 0.0f;
  c.parent = sequence;
  s.entries.push_back({start, span, child, nullptr});
  s.duration = std::max(s.duration, start + span);
  return true;
}

void TweenManager::AddCallback(uint32_t sequence, double at, std::function<void()> callback) {
  Node& s = At(sequence);
  if (s.kind != Kind::Sequence || s.started || s.parent != kNone) {
    Log::Error("Tween sequence: cannot add a callback: not a sequence, or already started");
    return;
  }
  at = std::max(at, 0.0);
  s.entries.push_back({at, 0.0, kNone, std::move(callback)});
  s.duration = std::max(s.duration, at);
}

// ---------------------------------------------------------------------------------------------
// Playing

namespace {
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
    const Active a = active_[i];
    Node* n = Live(a.index, a.id);
    if (!n || n->parent != kNone) continue;
    if (!n->target.IsNull() && !ObjectTable::Resolve(n->target) && !n->completeEvenIfTargetDies) {
      Finish(a.index, false);
      continue;
    }
    if (!n->playing) continue;
    double dt = n->ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    if (!(dt > 0.0) && n->started) continue;
    if (dt > 0.0) n->elapsed += dt;
    Advance(a.index);
  }
  --updating_;
  if (updating_ == 0) {
    std::erase_if(active_, [this](const Active& a) {
      Node* n = Live(a.index, a.id);
      return !n || n->parent != kNone;
    });
    FlushFrees();
  }
}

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

bool TweenManager::Goto(uint32_t root, uint32_t index, double position, bool jumping) {
  Node& n = At(index);
  if (n.kind == Kind::Sequence) return Seek(root, index, position, jumping);
  return Evaluate(root, index, position, true);
}

bool TweenManager::Evaluate(uint32_t root, uint32_t index, double position, bool withUpdate) {
  Node& n = At(index);
  const bool targetGone = !n.target.IsNull() && !ObjectTable::Resolve(n.target);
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
  if (At(root).killed) return false;
  if (withUpdate && n.onUpdate) {
    Call(index, "onUpdate", [&] { n.onUpdate(); });
    if (At(root).killed) return false;
  }
  return true;
}

bool TweenManager::Seek(uint32_t root, uint32_t index, double target, bool jumping) {
  Node& s = At(index);
  if (!s.started) {
    s.started = true;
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
      if (cur >= cycleEnd - kEpsilon && !s.fresh) {
        if (s.cycle >= lastCycle) break;  // the last cycle is done
        // Enter the next cycle; far behind, skip whole pairs of cycles (parity keeps yoyo direction).
        int64_t want = std::min(static_cast<int64_t>(std::floor(target / d)), lastCycle);
        int64_t next = s.cycle + 1;
        if (want - next > kMaxCyclesPerUpdate) next += ((want - next) / 2) * 2;
        s.cycle = next;
        s.fresh = true;
        cur = static_cast<double>(next) * d;
        s.position = cur;
        if (s.loopType == LoopType::Restart) Rewind(root, index);
        continue;
      }
      const double segEnd = std::min(target, cycleEnd);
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
        if (lo < e.start && !jumping && e.callback) {
          Call(index, "sequence callback", [&] { e.callback(); });
          if (At(root).killed) return false;
        }
        continue;
      }
      if (end <= lo) continue;  // passed in an earlier update
      const double p = std::clamp(b - e.start, 0.0, e.span);
      if (!Goto(root, e.child, p, jumping)) return false;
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
  if (c.onComplete) Call(index, "onComplete", [&] { c.onComplete(); });
  WakeWaiters(c);
}

void TweenManager::WakeWaiters(Node& node) {
  if (node.waits.empty()) return;
  std::vector<WaitId> waits;
  waits.swap(node.waits);
  ++depth_;
  for (WaitId id : waits) scheduler_.Signal(id);
  --depth_;
}

void TweenManager::Complete(uint32_t index) {
  Node& n = At(index);
  if (n.completing) return;
  const double total = TotalOf(n.duration, n.loops);
  if (!std::isfinite(total)) {
    Finish(index, false);
    return;
  }
  n.completing = true;
  n.elapsed = n.delay + total;
  if (!Goto(index, index, total, true)) return;
  Finish(index, true);
}

void TweenManager::Finish(uint32_t index, bool completed) {
  Node& n = At(index);
  if (n.id == 0 || n.killed) return;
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
  n = Node();
  free_.push_back(index);
  for (const Entry& e : entries) {
    if (e.child == kNone) continue;
    if (At(e.child).id == 0) continue;
    At(e.child).killed = true;
    FreeNow(e.child);
  }
  for (WaitId id : waits) scheduler_.Signal(id);
}

void TweenManager::Clear() {
  ++depth_;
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

Tween& Tween::SetDelay(float seconds) {
  if (TweenManager* m = Manager())
    if (auto* n = m->Live(index_, id_)) n->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenManager* m = Manager()) {
    if (auto* n = m->Live(index_, id_)) {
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

bool detail::TweenWait::Suspend(PromiseBase& p) {
  Scheduler& s = MainScheduler("WaitForCompletion");
  if (DestroyIfCancelled(p)) return true;
  TweenManager* m = TweenManager::Current();
  TweenManager::Node* n = m ? m->Live(tween_.index_, tween_.id_) : nullptr;
  if (!n) return false;
  scheduler_ = &s;
  id_ = s.AddSignal(p);
  n->waits.push_back(id_);
  return true;
}

}  // namespace engine
