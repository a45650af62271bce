#pragma once

#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsComponent.h"

namespace engine {

struct PhysicsComponentFields;
namespace physics_detail {
struct BodyEntry;
struct WorldState;
}  // namespace physics_detail

/// A rigid body: its object (and the colliders on it and below it) move by physics.
///
/// The transform is the body's pose: between fixed steps they agree. Moving the transform (or
/// SetPosition/SetRotation here) teleports the body at the next step, keeping its velocity; the
/// transform reads the new pose at once. A kinematic body follows its transform (or MovePosition),
/// is never moved by contacts, pushes dynamic bodies and raises triggers.
///
/// Damping is the fraction of velocity lost per second: each step multiplies the velocity by
/// (1 - damping) ^ step. A body sleeps once its speeds (and those of the bodies it touches) stay
/// below the sleep thresholds for 0.5 s; a sleeping body costs nothing per step until it is touched,
/// pushed, moved or woken. Bodies that only pass close by, without touching, leave it asleep.
///
/// Disabling the component takes the body out of the world but keeps its Bullet body and shape:
/// enabling it again (a pooled object handed out) is cheap, and whatever changed meanwhile (pose,
/// settings, colliders) applies then.
class Rigidbody final : public PhysicsComponent {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;
  std::string_view TypeName() const override { return "Rigidbody"; }

  float mass() const { return mass_; }
  /// Mass in kilograms; values below 0.0001 read as 0.0001.
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  /// Linear and angular damping in [0, 1] (see above).
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  /// When set, contacts never turn the body; MoveRotation and SetRotation still do.
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  /// Speeds (units per second, radians per second) below which the body may fall asleep; 0 keeps it
  /// awake for good.
  float sleepLinearThreshold() const { return sleepLinear_; }
  float sleepAngularThreshold() const { return sleepAngular_; }
  void SetSleepThresholds(float linear, float angular);

  /// Linear velocity in units per second. Setting a non-zero velocity wakes the body.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  /// Angular velocity in radians per second about the world axes. Its length is capped at
  /// kMaxAngularSpeed, after impulses and after every step: a small body given a strong torque
  /// impulse would otherwise spin at thousands of radians a second, and its contacts would fling it
  /// off at hundreds of units a second.
  static constexpr float kMaxAngularSpeed = 7.0f;
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  /// Add an impulse (mass times velocity) through the centre; wakes the body. No effect on a
  /// kinematic body.
  void AddImpulse(Vector3 impulse);
  /// Add a torque impulse (changes the angular velocity by the inverse inertia times it).
  void AddTorqueImpulse(Vector3 impulse);

  /// The pose (the transform's world pose).
  Vector3 position() const;
  Quaternion rotation() const;
  /// Teleport: the transform moves now, the body at the next step.
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  /// Move during the next step: a kinematic body sweeps there (pushing dynamic bodies, raising
  /// triggers); a dynamic body is placed there with its velocity kept. The transform follows after
  /// the step.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  /// Put the body to sleep now (velocities zero); it wakes when something touches it.
  void Sleep();
  void WakeUp();
  /// Asleep in the world. A body out of the world (disabled, or kinematic without colliders) is not.
  bool IsSleeping() const;

 private:
  friend struct physics_detail::WorldState;
  friend struct PhysicsComponentFields;
  void Changed();
  void Join(physics_detail::WorldState& state) override;
  void Leave(physics_detail::WorldState& state, bool keep) override;
  void DropKept(physics_detail::WorldState& state) override;

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.0f;
  float sleepLinear_ = 0.1f;
  float sleepAngular_ = 0.1f;
  // Velocities kept while the body is out of the world.
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  physics_detail::BodyEntry* entry_ = nullptr;   // in the world
  physics_detail::BodyEntry* parked_ = nullptr;  // kept while disabled, for the next enable
};

}  // namespace engine
