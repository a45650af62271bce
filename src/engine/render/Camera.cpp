/*
 * Converts between world space and the pixels a camera draws to, and keeps the list of enabled
 * cameras. Sizes come from the target texture if there is one and from Screen otherwise, and every
 * conversion goes through them, so screen points are in the target's pixels. ScreenPointToRay
 * builds on ScreenToWorldPoint, which reverses WorldToScreenPoint for points off the camera plane.
 * OnEnable and OnDisable maintain the shared list that allCameras exposes.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Camera::RegisterFields(FieldRegistry<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView_)
      .Field("nearClipPlane", &Camera::nearClipPlane_)
      .Field("farClipPlane", &Camera::farClipPlane_)
      .Field("orthographic", &Camera::orthographic_)
      .Field("orthographicSize", &Camera::orthographicSize_)
      .Field("clearFlags", &Camera::clearFlags_)
      .Field("backgroundColor", &Camera::backgroundColor_)
      .Field("cullingMask", &Camera::cullingMask_)
      .Field("depth", &Camera::depth_)
      .Field("targetWidth", &Camera::targetWidth_)
      .Field("targetHeight", &Camera::targetHeight_)
      .Field("targetDepth", &Camera::targetDepth_);
}

void Camera::Awake() {
  // A texture that is already set is kept; otherwise one is made only when both sizes are
  // positive.
  if (targetTexture_ || targetWidth_ <= 0 || targetHeight_ <= 0) return;
  // Depths 0 and 24 pass through; anything else, such as 32, becomes 16.
  const int depth = targetDepth_ == 0 || targetDepth_ == 24 ? targetDepth_ : 16;
  targetTexture_ = std::make_shared<RenderTexture>(targetWidth_, targetHeight_, depth, gameObject()->name());
}

namespace {
std::vector<Camera*>& enabledCameras() {
  // Never deleted, so the list still exists if a camera is disabled during static destruction.
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}
}  // namespace

// A camera leaves the list in OnDisable, which also runs before it is destroyed, so the list never
// holds a dead camera.
void Camera::OnEnable() { enabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(enabledCameras(), this); }

// The cameras are in the order they were enabled, not by depth. This is the live list: enabling or
// disabling a camera while looping over it invalidates the iterators.
const std::vector<Camera*>& Camera::allCameras() { return enabledCameras(); }

int Camera::pixelWidth() const { return targetTexture_ ? targetTexture_->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture_ ? targetTexture_->height() : Screen::height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// The result's z is the distance along the camera's forward axis. Example: a 90 degree view on 200
// x 100 pixels and a point at (5, 0, 10) in camera space give halfH 10, halfW 20 and nx 0.25,
// hence (125, 50, 10).
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform* t = transform();
  Vector3 v = t->rotation().Inverse() * (world - t->position());
  float w = static_cast<float>(pixelWidth());
  float h = static_cast<float>(pixelHeight());
  float halfH, halfW;
  if (orthographic_) {
    halfH = orthographicSize_;
    halfW = orthographicSize_ * aspect();
  } else {
    // A point on the camera plane has no finite projection; push it a hair forward or back.
    float depth = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    halfH = depth * tanHalf;
    halfW = halfH * aspect();
  }
  float nx = halfW != 0.0f ? v.x / halfW : 0.0f;
  float ny = halfH != 0.0f ? v.y / halfH : 0.0f;
  // Behind the camera z is negative and so are both half sizes, which mirrors x and y; callers
  // must check z before using them.
  return {(nx * 0.5f + 0.5f) * w, (ny * 0.5f + 0.5f) * h, v.z};
}

// The z passed in is the wanted distance along the forward axis. With the same view, (125, 50, 10)
// gives nx 0.25 and x = 0.25 * 2 * 10 = 5 again. In perspective, z = 0 gives the camera's position
// for every pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Transform* t = transform();
  float w = static_cast<float>(pixelWidth());
  float h = static_cast<float>(pixelHeight());
  float nx = w > 0 ? screen.x / w * 2.0f - 1.0f : 0.0f;
  float ny = h > 0 ? screen.y / h * 2.0f - 1.0f : 0.0f;
  Vector3 v;
  if (orthographic_) {
    v = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, screen.z};
  } else {
    float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    v = {nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
  }
  return t->position() + t->rotation() * v;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const Transform* t = transform();
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
  // Orthographic rays are parallel and differ only in origin.
  if (orthographic_) return Ray(nearPoint, t->forward());
  // A perspective ray points from the camera through the near point, so nearClipPlane_ must not be
  // 0, or the direction has no length.
  return Ray(nearPoint, nearPoint - t->position());
}

// Searches anew on each call and takes the first active, enabled camera on a tagged object; null
// when there is none.
Camera* Camera::main() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
    for (Camera* c : go->GetComponents<Camera>()) {
      if (c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

}  // namespace engine
