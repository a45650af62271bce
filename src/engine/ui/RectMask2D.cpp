/*
 * Computes a mask's screen bounds and tests touches against the RectTransform that Awake ensures.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Rect RectMask2D::ScreenRect() const {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return {};
  std::array<Vector3, 4> c = rt->GetWorldCorners();
  // Start from a real corner; starting at zero would stretch the box to the origin.
  Vector2 lo{c[0].x, c[0].y}, hi = lo;
  for (const Vector3& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo, hi);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
  RectTransform* rt = GetComponent<RectTransform>();
  // Tested in the rectangle's local space, so a rotated mask rejects points that ScreenRect's box
  // still covers.
  return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

void RectMask2D::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace engine
