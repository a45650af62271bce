/*
 * Connects collision shapes to the physics world and answers geometric questions about them.
 * Setters store the local value and mark the world's entry dirty, if there is one. Joining and
 * leaving go through WorldState, while ClosestPoint works from shape() and the transform alone, so
 * it needs no entry in the world.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Returns a reference, so the fallback for an object that is gone must be static.
const std::string& Collision::tag() const {
  static const std::string kUntagged = "Untagged";
  GameObject* go = gameObject.Get();
  return go ? go->tag() : kUntagged;
}

Transform* Collision::transform() const {
  GameObject* go = gameObject.Get();
  return go ? go->transform() : nullptr;
}

// Called here because in the base class's destructor virtual calls would no longer reach this
// class's Leave and DropKept.
Collider::~Collider() { LeaveForGood(); }

void Collider::Join(physics_detail::WorldState& state) { state.AddCollider(this); }

// Leaving to be enabled again ends the contacts with exits; a collider that goes ends them silently.
void Collider::Leave(physics_detail::WorldState& state, bool keep) { state.RemoveCollider(this, keep); }

void Collider::DropKept(physics_detail::WorldState& state) { state.DropParked(this); }

// Outside the world there is nothing to mark; the new values stay in the fields.
void Collider::ShapeChanged() {
  if (world() && entry_) world()->state().MarkDirty(entry_);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (!world() || !entry_) return;
  // The kind of every contact changes: end them now, find them again at the next step.
  Leave(world()->state(), true);
  // Leaving ends contacts with exits, so the state is read afresh: the collider joins again only
  // if it is still out of the world, enabled, active and not destroyed.
  if (!entry_ && isActiveAndEnabled() && !IsDestroyed() && gameObject()->activeInHierarchy()) {
    Join(world()->state());
  }
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  friction_ = std::max(friction, 0.0f);
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // In the world the entry decides, and an entry without a body means a static collider.
  if (entry_) return entry_->body ? entry_->body->rigidbody : nullptr;
  // Out of the world (disabled, or leaving): the body it would move with.
  for (const Transform* t = transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      // A disabled or destroyed body is passed over and the search goes on upwards.
      if (rb && !rb->IsDestroyed() && rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

// Moves the point into the shape's frame, finds the nearest point there and moves it back. Scale
// goes into the dimensions and not into the frame, so distances stay in world units. The scale's
// signs are dropped, since a mirrored shape has the same extents.
Vector3 Collider::ClosestPoint(Vector3 position) const {
  const ColliderShape s = shape();
  const Transform* t = transform();
  const Vector3 ls = t->lossyScale();
  const Vector3 scale{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
  const Quaternion rotation = t->rotation();
  const Vector3 centre = t->TransformPoint(s.center);
  // In the shape's frame: rotated with the object, in world units.
  Vector3 local = rotation.Inverse() * (position - centre);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // Size 2 at scale 3 gives a half of 3, so a local x of 5 becomes 3. A point inside passes
      // the clamps unchanged.
      const Vector3 half =
          Vector3::Scale({std::fabs(s.size.x), std::fabs(s.size.y), std::fabs(s.size.z)}, scale) * 0.5f;
      local = {std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
               std::clamp(local.z, -half.z, half.z)};
      break;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
      // Also keeps a point at the very centre from being normalised, as it has no direction.
      if (local.SqrMagnitude() <= r * r) return position;
      local = local.Normalized() * r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = s.direction < 0 || s.direction > 2 ? 1 : s.direction;
      const float axisScale = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
      const float sideScale = axis == 0   ? std::max(scale.y, scale.z)
                              : axis == 1 ? std::max(scale.x, scale.z)
                                          : std::max(scale.x, scale.y);
      const float r = std::fabs(s.radius) * sideScale;
      // Half the straight part between the cap centres: height 2 and radius 0.5 give 0.5. When the
      // caps take up the whole height it is 0 and the capsule acts as a sphere.
      const float halfSegment = std::max(std::fabs(s.height) * axisScale * 0.5f - r, 0.0f);
      float along = axis == 0 ? local.x : axis == 1 ? local.y : local.z;
      along = std::clamp(along, -halfSegment, halfSegment);
      const Vector3 onAxis = axis == 0 ? Vector3{along, 0, 0} : axis == 1 ? Vector3{0, along, 0} : Vector3{0, 0, along};
      // The offset from the nearest point on the axis segment. For the capsule above, a local
      // point (0, 3, 0) has onAxis y 0.5 and d y 2.5, and ends at y 1, the top.
      const Vector3 d = local - onAxis;
      if (d.SqrMagnitude() <= r * r) return position;
      local = onAxis + d.Normalized() * r;
      break;
    }
  }
  return centre + rotation * local;
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

// Reports the size unscaled and with its sign; ClosestPoint applies the scale and the absolute
// value.
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center();
  s.size = size_;
  return s;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center();
  s.radius = radius_;
  return s;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // A value outside 0 to 2 falls back to the y axis: 5 is stored as 1.
  direction_ = direction < 0 || direction > 2 ? 1 : direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center();
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace engine
