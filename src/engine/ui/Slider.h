#pragma once

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

/// A value between a minimum and a maximum, shown by a fill rectangle and an optional handle.
/// The value is always clamped to the range (and rounded with `wholeNumbers`). The fill's anchors
/// span from the start edge to the value's share of the range, the handle's sit at that share.
class Slider : public Selectable {
 public:
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  static void RegisterFields(FieldRegistry<Slider>& f);

  float minValue() const { return minValue_; }
  void SetMinValue(float v);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  Ref<RectTransform> fillRect() const { return fillRect_; }
  void SetFillRect(Ref<RectTransform> r);
  Ref<RectTransform> handleRect() const { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> r);

  float value() const { return value_; }
  /// Set the value; listeners of onValueChanged run when the clamped value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value's share of the range, in [0, 1]; 0 for an empty range.
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  UIEvent<float>& onValueChanged() { return onValueChanged_; }

  void Awake() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  UIEvent<float> onValueChanged_;
};

}  // namespace engine
