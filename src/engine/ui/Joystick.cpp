/*
 * Turns a held pointer or held keys into one input vector of length at most 1, which the axis
 * getters then read, snapped or not. A press claims the stick by storing its pointer id, may move
 * the background under the finger, and runs through OnDrag at once; later drags and the release
 * count only for that id. Update feeds the same vector from the keys while no pointer holds the
 * stick. Both routes draw through ShowHandle and end in Release, which clears the shared state.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// Angle in degrees between v and straight up, in [0, 180].
float AngleFromUp(Vector2 v) {
  float m = v.Magnitude();
  // A zero vector has no direction, and dividing by its length would give NaN.
  if (m < 1e-12f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos returns NaN.
  return std::acos(Mathf::Clamp(v.y / m, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// Shared by all joysticks, not kept per instance.
bool gLetterKeysDrive = false;

// Opposite keys held together cancel to 0.
float KeyAxis(KeyCode negative, KeyCode positive, KeyCode letterNegative, KeyCode letterPositive) {
  float v = 0.0f;
  if (Input::GetKey(negative) || (gLetterKeysDrive && Input::GetKey(letterNegative))) v -= 1.0f;
  if (Input::GetKey(positive) || (gLetterKeysDrive && Input::GetKey(letterPositive))) v += 1.0f;
  return v;
}

}  // namespace

void Joystick::RegisterFields(FieldRegistry<Joystick>& f) {
  f.Field("handleRange", &Joystick::handleRange_)
      .Field("deadZone", &Joystick::deadZone_)
      .Field("axisOptions", &Joystick::axisOptions_)
      .Field("snapX", &Joystick::snapX_)
      .Field("snapY", &Joystick::snapY_)
      .Field("followPress", &Joystick::followPress_)
      .Field("showOnlyWhileHeld", &Joystick::showOnlyWhileHeld_)
      .Field("background", &Joystick::background_)
      .Field("handle", &Joystick::handle_);
}

void Joystick::SetLetterKeysDrive(bool on) { gLetterKeysDrive = on; }
bool Joystick::letterKeysDrive() { return gLetterKeysDrive; }

GameObject* Joystick::firstChild() const {
  Transform* t = transform();
  return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

RectTransform* Joystick::backgroundRect() const {
  // The explicit background wins; the first child is a fallback, looked up again at each call.
  if (RectTransform* bg = background_.Get()) return bg;
  GameObject* child = firstChild();
  return child ? child->GetComponent<RectTransform>() : nullptr;
}

void Joystick::Awake() {
  if (showOnlyWhileHeld_) {
    if (GameObject* child = firstChild()) child->SetActive(false);
  }
}

float Joystick::Snap(float value, AxisOptions axis) const {
  // A resting stick must read 0; AngleFromUp gives 0 for it, which would look like straight up.
  if (value == 0.0f) return 0.0f;
  if (axisOptions_ != AxisOptions::Both) return Sign(value);
  // The angle comes from the whole input, not from the one axis. Input (0.6, 0.8) lies about 37
  // degrees from up, so both axes snap to 1; (0.3, 0.95) lies about 17.5 degrees from up, so the
  // horizontal axis gives 0 and the vertical 1.
  float angle = AngleFromUp(input_);
  if (axis == AxisOptions::Horizontal) return angle < 22.5f || angle > 157.5f ? 0.0f : Sign(value);
  return angle > 67.5f && angle < 112.5f ? 0.0f : Sign(value);
}

float Joystick::Horizontal() const { return snapX_ ? Snap(input_.x, AxisOptions::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY_ ? Snap(input_.y, AxisOptions::Vertical) : input_.y; }

void Joystick::Update() {
  if (pointerId_) return;  // a finger on the stick wins over the keys
  Vector2 in{KeyAxis(KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
             KeyAxis(KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W)};
  if (axisOptions_ == AxisOptions::Horizontal) in.y = 0.0f;
  if (axisOptions_ == AxisOptions::Vertical) in.x = 0.0f;
  if (in.x == 0.0f && in.y == 0.0f) {
    // Release only on the change from held to idle, not in every idle frame.
    if (keyHeld_) Release();
    return;
  }
  if (!keyHeld_ && showOnlyWhileHeld_) {
    if (GameObject* child = firstChild()) child->SetActive(true);
  }
  keyHeld_ = true;
  // Right and up together give (1, 1) / 1.414, about (0.707, 0.707), so a diagonal is no stronger
  // than one key. The dead zone plays no part here.
  input_ = in / in.Magnitude();
  ShowHandle(input_);
}

void Joystick::ShowHandle(Vector2 in) {
  RectTransform* h = handle_.Get();
  RectTransform* bg = backgroundRect();
  if (!h || !bg) return;
  Vector2 radius = bg->rect().size() * 0.5f;
  h->SetAnchoredPosition({in.x * radius.x * handleRange_, in.y * radius.y * handleRange_});
}

void Joystick::OnPointerDown(PointerEventData& data) {
  if (pointerId_) return;  // held by another finger
  // The pointer takes over from the keys; Update leaves the input alone from here on.
  keyHeld_ = false;
  pointerId_ = data.pointerId;
  // Lets drag events begin with the first movement, so small deflections are not swallowed by the
  // threshold.
  data.useDragThreshold = false;
  RectTransform* bg = backgroundRect();
  if (showOnlyWhileHeld_) {
    if (GameObject* child = firstChild()) child->SetActive(true);
  }
  if (bg && followPress_) {
    // Put the background's pivot under the press point, in its parent's space.
    RectTransform* parent =
        bg->transform()->parent() ? bg->transform()->parent()->gameObject()->GetComponent<RectTransform>() : nullptr;
    Vector3 world;
    if (parent && RectTransformUtility::ScreenPointToWorldPointInRectangle(*parent, data.position,
                                                                           data.pressEventCamera(), world)) {
      Vector3 local = parent->WorldToLocal(world);
      Vector3 current = bg->transform()->localPosition();
      // Depth is kept, since the press fixes only x and y.
      bg->transform()->SetLocalPosition({local.x, local.y, current.z});
    }
  }
  // Run after the background has moved, so the first input is measured from its new place. A press
  // away from the centre deflects the stick without any movement.
  OnDrag(data);
}

void Joystick::OnDrag(PointerEventData& data) {
  if (!pointerId_ || *pointerId_ != data.pointerId) return;
  RectTransform* bg = backgroundRect();
  if (!bg) return;
  Vector2 local;
  // A point that cannot be projected onto the rectangle leaves the last input in force.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, data.position, data.pressEventCamera(), local)) {
    return;
  }
  Rect r = bg->rect();
  Vector2 radius = r.size() * 0.5f;
  Vector2 offset = local - r.center();
  // Each axis is divided by its own half size, and an axis of zero size gives 0. On a 200 x 100
  // background an offset of (50, 50) becomes (0.5, 1), of length 1.118, and is then cut to about
  // (0.447, 0.894).
  Vector2 in{radius.x > 0.0f ? offset.x / radius.x : 0.0f, radius.y > 0.0f ? offset.y / radius.y : 0.0f};
  if (axisOptions_ == AxisOptions::Horizontal) in.y = 0.0f;
  if (axisOptions_ == AxisOptions::Vertical) in.x = 0.0f;
  float m = in.Magnitude();
  // Past the dead zone the input is not rescaled: with a zone of 0.2, a length of 0.21 stays 0.21.
  if (m <= deadZone_) {
    in = {};
  } else if (m > 1.0f) {
    in = in / m;
  }
  input_ = in;
  ShowHandle(in);
}

void Joystick::OnPointerUp(PointerEventData& data) {
  if (!pointerId_ || *pointerId_ != data.pointerId) return;
  Release();
}

// Reached from a release, from the last key going up and from OnDisable, so it must work when
// nothing is held.
void Joystick::Release() {
  pointerId_.reset();
  keyHeld_ = false;
  input_ = {};
  if (RectTransform* h = handle_.Get()) h->SetAnchoredPosition({0.0f, 0.0f});
  if (showOnlyWhileHeld_) {
    if (GameObject* child = firstChild(); child && !child->IsDestroyed()) child->SetActive(false);
  }
}

}  // namespace engine
