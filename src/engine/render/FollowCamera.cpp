/*
 * Moves its object toward a follow target with exponential smoothing on each axis, then turns it
 * toward a look-at target. LateUpdate and Snap both run through Step, which moves before it turns,
 * so the look direction starts from the new position. An unset target skips its half of the step.
 */
#include "engine/render/FollowCamera.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Time.h"

namespace engine {

void FollowCamera::RegisterFields(FieldRegistry<FollowCamera>& f) {
  f.Field("follow", &FollowCamera::follow_)
      .Field("lookAt", &FollowCamera::lookAt_)
      .Field("followOffset", &FollowCamera::followOffset_)
      .Field("damping", &FollowCamera::damping_);
}

void FollowCamera::LateUpdate() { Step(Time::deltaTime()); }

float FollowCamera::fieldOfView() const {
  const Camera* c = GetComponent<Camera>();
  return c ? c->fieldOfView() : 60.0f;
}

void FollowCamera::SetFieldOfView(float degrees) {
  if (Camera* c = GetComponent<Camera>()) c->SetFieldOfView(degrees);
}

namespace {
// The share of the remaining way covered in `dt` for a damping time: 99 % after `damping`.
float Approach(float damping, float dt) {
  // Snap's -1 lands here: a share of 1 covers the whole way.
  if (dt < 0.0f || damping <= 0.0f) return 1.0f;
  // 4.605170 is ln 100, so dt = damping leaves 0.01 of the way; two half steps leave 0.1 * 0.1,
  // the same.
  return 1.0f - std::exp(-4.605170f * dt / damping);
}
}  // namespace

void FollowCamera::Step(float dt) {
  Transform* self = transform();
  if (const Transform* target = follow_.Get()) {
    Vector3 want = target->position() + followOffset_;
    Vector3 now = self->position();
    Vector3 next{now.x + (want.x - now.x) * Approach(damping_.x, dt),
                 now.y + (want.y - now.y) * Approach(damping_.y, dt),
                 now.z + (want.z - now.z) * Approach(damping_.z, dt)};
    self->SetPosition(next);
  }
  if (const Transform* target = lookAt_.Get()) {
    Vector3 dir = target->position() - self->position();
    // A near-zero direction defines no rotation, so the old one stays.
    if (dir.Magnitude() > 1e-5f) self->SetRotation(Quaternion::LookRotation(dir));
  }
}

}  // namespace engine
