#include "engine/ui/RectTransformUtility.h"

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// World to local, one Transform at a time from the root down. Unlike the inverse of the combined
// matrix this stays exact when a flat UI object has no depth scale, and it reports a rectangle
// squashed to nothing in x or y (a scale tween at 0) instead of inverting it to garbage.
bool InverseTransformPlanar(const Transform* t, Vector3 world, Vector3& local) {
  std::vector<const Transform*> chain;
  for (const Transform* p = t; p; p = p->parent()) chain.push_back(p);
  Vector3 v = world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform* step = *it;
    Vector3 s = step->localScale();
    if (std::fabs(s.x) < 1e-8f || std::fabs(s.y) < 1e-8f) return false;
    v = step->localRotation().Inverse() * (v - step->localPosition());
    v = {v.x / s.x, v.y / s.y, std::fabs(s.z) < 1e-8f ? 0.0f : v.z / s.z};
  }
  local = v;
  return true;
}

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera) return camera->ScreenPointToRay(screenPoint);
  return Ray({screenPoint.x, screenPoint.y, -1000.0f}, Vector3::Forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  rect.RefreshChain();
  const Transform* t = rect.transform();
  Ray ray = ScreenPointToRay(camera, screenPoint);
  float distance = 0.0f;
  if (!ray.IntersectPlane(t->forward(), t->position(), distance)) return false;
  // Overlay canvases are hit whatever their depth; through a camera only what lies in front counts.
  if (camera && distance < 0.0f) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 local;
  if (!InverseTransformPlanar(rect.transform(), world, local)) return false;
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return {worldPoint.x, worldPoint.y};
  Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

Vector2 RectTransformUtility::LocalToScreenPoint(RectTransform& rect, Vector2 localPoint) {
  rect.RefreshChain();
  const Canvas* canvas = rect.gameObject()->GetComponentInParent<Canvas>();
  const Vector3 world = rect.LocalToWorld({localPoint.x, localPoint.y, 0.0f});
  return WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, world);
}

}  // namespace engine
