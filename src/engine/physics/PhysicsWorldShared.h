#pragma once

// Small pieces the physics world's sources share: poses, scales, layers and pair keys.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {

inline Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

inline bool SameScale(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) <= 1e-5f * std::max(1.0f, std::fabs(a.x)) &&
         std::fabs(a.y - b.y) <= 1e-5f * std::max(1.0f, std::fabs(a.y)) &&
         std::fabs(a.z - b.z) <= 1e-5f * std::max(1.0f, std::fabs(a.z));
}

inline btTransform Pose(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

inline btTransform TransformPose(const Transform* t) { return Pose(t->position(), t->rotation()); }

/// The world pose of a collider's shape: its object's pose with the centre offset applied.
inline btTransform ColliderPose(const Collider* c) {
  const Transform* t = c->transform();
  return Pose(t->TransformPoint(c->center()), t->rotation());
}

inline int LayerOf(const Collider* c) {
  const int layer = c->gameObject()->layer();
  return layer >= 0 && layer < 32 ? layer : 0;
}

/// The object of the body a collider moves with, when that is not the collider's own object.
inline GameObject* BodyObjectOf(const Collider* c) {
  Rigidbody* rb = c->attachedRigidbody();
  return rb && rb->gameObject() != c->gameObject() ? rb->gameObject() : nullptr;
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace physics_detail
}  // namespace engine
