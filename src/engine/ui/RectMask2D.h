#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

/// A rectangular mask: what is drawn below its object shows only inside its rectangle (the list
/// views of the panels scroll rows out of view through one). Masks inside masks show only where
/// all of them overlap. Touches outside the rectangle pass through everything below it, so a row
/// scrolled out of view cannot be clicked. The mask draws nothing itself.
///
/// The rectangle is its screen-axis bounds: a rotated mask clips to the box around it.
class RectMask2D : public Component, public IRaycastFilter {
 public:
  static void RegisterFields(FieldRegistry<RectMask2D>& /*f*/) {}

  /// The mask's bounds in screen pixels (overlay canvases: world units are screen pixels).
  Rect ScreenRect() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;
  void Awake() override;
};

}  // namespace engine
