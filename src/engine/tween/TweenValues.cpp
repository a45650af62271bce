// Tween values: what a tween changes (a transform's position, scale or rotation, a shake, a
// value through a getter and setter), and the calls that create a tween of each.

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenInternal.h"

namespace engine {

namespace {

// Returns a reference, so callers can assign to the component. Any index but 0 and 1 gives z, so
// callers test for -1 first.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// None of these clamp t, so an ease that overshoots carries through: from 10 to 20 at 1.1 gives
// 21.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color Lerp(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }
// One name for every value type lets GetSetValue handle relative tweens without special cases.
float Add(float a, float b) { return a + b; }
Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

enum class Prop : uint8_t { Position, LocalPosition, LocalScale };

// Tweens a whole vector, or one axis of it. Startup turns the given end into an absolute one and
// Apply interpolates towards it. The handle is resolved in each call, since the transform may be
// destroyed between updates; both then do nothing.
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
      // The other axes take their start values. From (1, 2, 3) with x to 5 the end is (5, 2, 3),
      // or (6, 2, 3) when relative.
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
      // Read afresh, so that other code or a second tween can move the remaining axes meanwhile.
      // Writing the interpolated vector whole would pull them back to their start.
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
  // 0, 1 or 2 for x, y or z; -1 for the whole vector.
  int axis_;
  // to_ holds the caller's number, possibly an offset, until Startup makes it absolute.
  Vector3 from_{}, to_;
};

// Interpolates the three angles and builds a quaternion from them at each update. Interpolating
// quaternions instead would lose full turns such as 0 to 720.
class RotateValue final : public TweenManager::Value {
 public:
  RotateValue(Ref<Transform> target, bool local, Vector3 to, RotateMode mode)
      : target_(target), local_(local), mode_(mode), to_(to) {}
  void Startup(bool relative) override {
    Transform* t = target_.Get();
    if (!t) return;
    from_ = local_ ? t->localEulerAngles() : t->eulerAngles();
    // Relative angles are kept as given in both modes: a relative 270 turns by 270, not by -90.
    if (relative) {
      to_ = from_ + to_;
    } else if (mode_ == RotateMode::Fast) {
      // Per angle, the shorter way round.
      auto near = [](float from, float to) {
        // fmod keeps the sign, so d lies between -360 and 360 and one correction is enough. From
        // 350 to 10, d is -340, becomes 20, and the end is 370; from 10 to 350 the end is -10.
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

// Draws the whole path of offsets in the constructor, and Apply walks along it with the eased
// progress. Later updates use no random numbers, so the same progress gives the same offset.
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
    // Used when a direction has almost no length on the allowed axes. With no strength at all it
    // is Forward, which the zero strength then cancels.
    const Vector3 fallback = axes.x != 0.0f ? Vector3::Right() : (axes.y != 0.0f ? Vector3::Up() : Vector3::Forward());
    float yaw = Random::Range(0.0f, 360.0f);
    float pitch = Random::Range(-90.0f, 90.0f);
    for (int i = 0; i < points - 1; ++i) {
      if (i > 0) {
        // Roughly back the way it came, turned by up to `randomness`.
        yaw += 180.0f + Random::Range(-randomness, randomness);
        pitch = Mathf::Clamp(-pitch + Random::Range(-randomness, randomness), -90.0f, 90.0f);
      }
      // For 5 points the factors are 1, 0.75, 0.5 and 0.25, and the closing zero point completes
      // the fade.
      float decay = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points - 1) : 1.0f;
      float cy = std::cos(yaw * Mathf::Deg2Rad), sy = std::sin(yaw * Mathf::Deg2Rad);
      float cp = std::cos(pitch * Mathf::Deg2Rad), sp = std::sin(pitch * Mathf::Deg2Rad);
      // The direction lies on the axes that have a strength (a flat shake stays flat at full size).
      Vector3 dir = Vector3::Scale(Vector3(cp * cy, sp, cp * sy), axes);
      // Such a vector can't be normalized reliably; the alternating sign keeps the shake going
      // back and forth.
      if (dir.Magnitude() < 1e-4f) dir = fallback * (i % 2 == 0 ? 1.0f : -1.0f);
      // Normalizing after the axes are masked brings a shake on x alone to its full strength each
      // time. No component exceeds 1, so strength bounds the offset on each axis.
      Vector3 offset = Vector3::Scale(dir.Normalized(), strength) * decay;
      if (snapping_) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
      offsets_.push_back(offset);
    }
    offsets_.push_back(Vector3::Zero());
  }
  void Startup(bool /*relative*/) override {
    // Read when the shake starts, not when it is made, so a delayed shake centres on where the
    // transform is by then. The relative flag has no meaning here, as the offsets are already
    // added to this origin.
    if (Transform* t = target_.Get()) origin_ = t->localPosition();
  }
  void Apply(float e) override {
    Transform* t = target_.Get();
    if (!t) return;
    const float n = static_cast<float>(offsets_.size());
    // There are as many segments as points, the first leading from zero to the first offset. With
    // 5 points, progress 0.5 gives x = 2.5, half way from offset 1 to offset 2.
    float x = Mathf::Clamp01(e) * n;
    // At progress 1, x equals the number of points; the limit keeps the last index, with a blend
    // of 1, which lands on the closing zero.
    auto i = static_cast<size_t>(std::min(x, n - 1.0f));
    Vector3 a = i == 0 ? Vector3::Zero() : offsets_[i - 1];
    Vector3 p = Vector3::LerpUnclamped(a, offsets_[i], x - static_cast<float>(i));
    // Points between two whole offsets are fractional, so the blend has to be rounded as well.
    if (snapping_) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    t->SetLocalPosition(origin_ + p);
  }

 private:
  Ref<Transform> target_;
  bool snapping_;
  Vector3 origin_{};
  std::vector<Vector3> offsets_;
};

// The getter is called once, in Startup, and the setter on every Apply. Both run inside
// TweenManager::Call, so one that throws kills the tween.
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

// Unlike GetSetValue<Color>, this calls the getter on every update too and replaces the alpha
// alone, so colour changes made meanwhile survive.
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

// The start is given by the caller, so nothing is read at startup. A relative tween treats the end
// as an offset: from 2 with 3 ends at 5.
class FloatValue final : public TweenManager::Value {
 public:
  FloatValue(float from, float to, std::function<void(float)> onValue)
      : from_(from), to_(to), onValue_(std::move(onValue)) {}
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

Tween TweenManager::Move(Ref<Transform> target, Vector3 to, float duration) {
  // The target's id goes to Make as well, so that the manager can find the tween by its object and
  // notice when that object is destroyed.
  return Make(std::make_unique<TransformValue>(target, Prop::Position, -1, to), target.Id(), duration, kDefaultEase);
}
Tween TweenManager::LocalMove(Ref<Transform> target, Vector3 to, float duration) {
  return Make(std::make_unique<TransformValue>(target, Prop::LocalPosition, -1, to), target.Id(), duration,
              kDefaultEase);
}
Tween TweenManager::LocalMoveX(Ref<Transform> target, float to, float duration) {
  // The zeros are placeholders: Startup replaces them with the start position's components.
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
Tween TweenManager::ShakePosition(Ref<Transform> target, float duration, Vector3 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
  // Linear, because progress is the place along the path: each segment then takes equal time,
  // while another ease would crowd the direction changes together.
  return Make(std::make_unique<ShakeValue>(target, duration, strength, vibrato, randomness, snapping, fadeOut),
              target.Id(), duration, Ease::Linear);
}
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  // No target is given, so nothing ends this tween when an object dies unless a target is set on
  // it.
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
  // The wait is the tween's duration and the callback its completion; with no value, Evaluate has
  // nothing to apply. Zero seconds completes in the first update that reaches it. Killing the
  // tween without completing it drops the callback.
  Tween t = Make(nullptr, {}, seconds, Ease::Linear);
  Node& n = At(t.index_);
  n.onComplete = std::move(callback);
  n.ignoreTimeScale = ignoreTimeScale;
  return t;
}
// The duration starts at 0 and grows as entries are added. A sequence left empty is therefore
// instant and completes in its first update.
Tween TweenManager::CreateSequence() { return MakeNode(Kind::Sequence, nullptr, {}, 0.0f, Ease::Linear); }

}  // namespace engine
