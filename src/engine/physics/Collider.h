#pragma once

#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponent.h"

namespace engine {

class Rigidbody;
struct PhysicsComponentFields;
namespace physics_detail {
struct ColliderEntry;
struct WorldState;
}  // namespace physics_detail

/// The shape a collider describes, in its object's local space (before the object's scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center{};       // offset from the object's origin
  Vector3 size{1, 1, 1};  // box: full size
  float radius = 0.5f;    // sphere and capsule
  float height = 2.0f;    // capsule: total height, end caps included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
};

/// A collision shape on a game object. It moves with the nearest enabled Rigidbody on its object or
/// above it (several colliders of one body form a compound); without one it is static.
///
/// Enabled, active colliders are in the physics world; a trigger reports overlaps and never pushes.
/// The shape is scaled by the object's world scale: a box by each axis, a sphere by the largest
/// axis, a capsule's height by its axis and its radius by the larger of the other two.
/// The contact rules (who is told what, and when) are written down in PhysicsWorld.h.
class Collider : public PhysicsComponent {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  /// Changing the flag ends this collider's contacts (exits now) and starts them again as the new kind.
  void SetIsTrigger(bool trigger);
  /// Offset of the shape from the object's origin, in local units.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  /// Friction coefficient; a contact uses the product of both sides. A body uses the friction of
  /// its first solid collider.
  float friction() const { return friction_; }
  void SetFriction(float friction);

  /// The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// The point of this collider nearest to a world position; the position itself when inside.
  Vector3 ClosestPoint(Vector3 position) const;

  /// The shape in local space.
  virtual ColliderShape shape() const = 0;

 protected:
  Collider() = default;
  /// Subclasses call this when their dimensions change.
  void ShapeChanged();
  void Join(physics_detail::WorldState& state) override;
  void Leave(physics_detail::WorldState& state, bool keep) override;
  void DropKept(physics_detail::WorldState& state) override;

 private:
  friend struct physics_detail::WorldState;
  friend struct PhysicsComponentFields;

  bool isTrigger_ = false;
  Vector3 center_{};
  float friction_ = 0.6f;
  physics_detail::ColliderEntry* entry_ = nullptr;   // in the world
  physics_detail::ColliderEntry* parked_ = nullptr;  // kept while disabled, for the next enable
};

/// A box of the given size (full extents).
class BoxCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "BoxCollider"; }
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  ColliderShape shape() const override;

 private:
  friend struct PhysicsComponentFields;
  Vector3 size_{1, 1, 1};
};

/// A sphere of the given radius.
class SphereCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "SphereCollider"; }
  float radius() const { return radius_; }
  void SetRadius(float radius);
  ColliderShape shape() const override;

 private:
  friend struct PhysicsComponentFields;
  float radius_ = 0.5f;
};

/// A capsule along one local axis; height is the total length, end caps included.
class CapsuleCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "CapsuleCollider"; }
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  /// The axis: 0 x, 1 y (default), 2 z.
  int direction() const { return direction_; }
  void SetDirection(int direction);
  ColliderShape shape() const override;

 private:
  friend struct PhysicsComponentFields;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
