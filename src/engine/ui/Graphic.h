#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

/// Lets a component veto raycast hits on its object and on everything below it.
class IRaycastFilter {
 public:
  virtual ~IRaycastFilter() = default;
  /// False to let the touch at this screen point pass through.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

/// Base of everything drawn on a canvas: a colour and whether raycasts can hit its rectangle.
/// Its own raycast filter accepts every point; subclasses narrow it. A graphic without a rectangle
/// gets one when it awakes.
class Graphic : public Component, public IRaycastFilter {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Whether raycasts consider this graphic at all.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  RectTransform* rectTransform() const;
  /// The nearest canvas at or above the object, or null.
  Canvas* canvas() const;

  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;
  void Awake() override;

 protected:
  template <typename T>
  static void RegisterGraphicFields(FieldRegistry<T>& f) {
    f.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
  }

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
