/*
 * Keeps a number inside a range and mirrors it into the anchors of up to two rectangles. The
 * setters for the bounds and rounding store their field, then send the current value through Set
 * again, which clamps, stores, redraws and finally notifies. Direction and rectangle setters only
 * redraw, since they cannot move the value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

namespace engine {

void Slider::RegisterFields(FieldRegistry<Slider>& f) {
  RegisterSelectableFields(f);
  f.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("direction", &Slider::direction_)
      .Field("fillRect", &Slider::fillRect_)
      .Field("handleRect", &Slider::handleRect_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(Ref<RectTransform> r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> r) {
  handleRect_ = r;
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // NaN compares false with everything, so it could slip through the clamp and count as a change
  // on every call.
  if (std::isnan(v)) v = minValue_;
  // The bounds may be reversed: minimum 10 and maximum 0 still clamp to 0 through 10.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float clamped = Clamp(v);
  bool changed = clamped != value_;
  value_ = clamped;
  UpdateVisuals();
  // Notifying comes last, so a listener reads the new value and sees moved rectangles. Setting the
  // same value again from a listener ends here.
  if (changed && notify) onValueChanged_.InvokeNamed(DescribeCall(this, "value listener"), value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  float range = maxValue_ - minValue_;
  if (std::fabs(range) < 1e-12f) return 0.0f;
  // Reversed bounds work too: minimum 10, maximum 0 and value 7 give -3 / -10 = 0.3.
  return Mathf::Clamp01((value_ - minValue_) / range);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(v)); }

void Slider::Awake() {
  // Clamps the starting value without notifying listeners.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  int axis = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  auto along = [axis](Vector2 v, float value) {
    if (axis == 0)
      v.x = value;
    else
      v.y = value;
    return v;
  };
  if (RectTransform* fill = fillRect_.Get()) {
    // At share 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the other axis keeps its
    // anchors.
    Vector2 min = along(fill->anchorMin(), reverse ? 1.0f - n : 0.0f);
    Vector2 max = along(fill->anchorMax(), reverse ? 1.0f : n);
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    float at = reverse ? 1.0f - n : n;
    handle->SetAnchors(along(handle->anchorMin(), at), along(handle->anchorMax(), at));
  }
}

}  // namespace engine
