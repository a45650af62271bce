#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

/// Conversions between screen points and rectangles. `camera` is the canvas's event camera:
/// none for an overlay canvas, whose world units are screen pixels.
class RectTransformUtility {
 public:
  RectTransformUtility() = delete;

  /// The ray through a screen point: the camera's, or for no camera a ray along +z through (x, y).
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
  /// Where the ray through a screen point meets the rectangle's plane; false when it runs parallel
  /// to the plane or, with a camera, meets it behind the camera.
  static bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector3& worldPoint);
  /// The same point in the rectangle's local space (x, y).
  static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  /// Whether the screen point falls inside the rectangle.
  static bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  /// A world point on the screen: the camera's projection, or (x, y) for no camera.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
  /// Where a point of the rectangle's own space (x, y) shows on the screen, through the event
  /// camera of the canvas that holds it.
  static Vector2 LocalToScreenPoint(RectTransform& rect, Vector2 localPoint);
};

}  // namespace engine
