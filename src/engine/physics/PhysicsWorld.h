#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldState;
}

/// The physics world of one engine (Bullet underneath). Reach it through Engine::physics();
/// Rigidbody and Collider components join it when they are enabled and leave it when disabled.
///
/// One fixed step, in this order:
/// 1. Bodies and colliders enabled or changed since the last step are built.
/// 2. Transforms moved since the last step move their bodies: for a dynamic body this is a teleport
///    (velocity kept), a kinematic body follows its transform (so a kinematic body under a moving
///    parent is carried along and raises triggers), and pending MovePosition/MoveRotation targets
///    are applied (a kinematic body sweeps to them during the step and pushes what it meets).
/// 3. The world advances by the fixed step.
/// 4. Moving dynamic bodies, and kinematic bodies given a move, write their pose to their transforms.
/// 5. Contacts are delivered (the Contacts phase).
///
/// Contact rules:
/// - A contact is a pair of colliders that touch (trigger pair: the shapes overlap; solid pair: the
///   solver holds contact points). A pair where either collider is a trigger is a trigger contact:
///   OnTriggerEnter/Stay/Exit(other collider). Otherwise it is a collision:
///   OnCollisionEnter/Stay/Exit(Collision), whose gameObject is the other collider's body's object
///   (the collider's own object when it has no body). So a zone reads the tag of the other collider's
///   object for a trigger contact, and the tag of the other body's object for a solid contact.
/// - Which pairs can touch: never two colliders of the same body; at least one side must move with a
///   body (static-static pairs are never tested); two solid colliders that are both static or
///   kinematic do not collide; triggers see kinematic and sleeping bodies; layers the matrix ignores
///   (Physics::IgnoreLayerCollision, read from each collider's object) never touch.
/// - Receivers: the components of the collider's object and, when the collider moves with a body on
///   another object (a child collider), of the body's object. Only components that are enabled,
///   active in the hierarchy and not destroyed are called; every call is an error boundary.
/// - Timing: enter on the first step a pair touches, stay on every later step while it touches
///   (sleeping bodies included), exit on the first step it no longer does. Within a step all exits
///   come first, then enters, then stays, each in the order the pairs first touched; for one pair the
///   side that joined the world first is called first.
/// - A collider leaves the world when it is disabled, its object deactivated, or destroyed (at the
///   end of the frame, when its OnDisable runs). Its contacts end at once, with an exit to the
///   receivers that still qualify on each side that was given the enter: the other side, and the
///   leaving collider's own object when only the collider was disabled. No receiver hears an exit
///   for an enter it was not told of: a contact that ends while its enter is being delivered owes
///   that side's exit only to the receivers already called. From the moment Destroy is called a
///   collider takes part in no new enter and no stay; its exit comes when it leaves.
/// - A disabled or removed Rigidbody leaves its colliders in the world: they move with the next body
///   above or become static, and their contacts go on while the pair rules allow them.
/// - A collider that joins (enabled, activated, instantiated) inside another gets its enter at the
///   next step. A teleport is seen at the next step too: exits for what it left, enters for what it
///   reached. Changing a collider's trigger flag ends its contacts now and starts them again as the
///   new kind at the next step; changing a body (mass, kinematic flag, shapes) keeps the contacts
///   that still touch.
/// - Callbacks may destroy, deactivate or move anything: each pair is checked again before each
///   side and each receiver is called.
///
/// Layers: 0 to 31 (others read as 0), every pair colliding until told otherwise. A matrix change
/// applies from the next step (pairs that touch an ignored layer end with an exit then); an object's
/// new layer applies from the next step to pairs where something moves (a resting pair keeps its
/// contact until a side wakes).
/// Child colliders are placed in their body when the body is built; a child that moves relative to
/// its body afterwards keeps its old place until the body is rebuilt (solids) — triggers follow
/// their transforms every step.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Steps 1 to 4 above; the contacts found wait for DeliverContacts.
  void Step(float deltaTime);
  /// Step 5: deliver the contacts the last Step found.
  void DeliverContacts();

  /// Gravity in scene units per second squared; (0, -9.81, 0) by default.
  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);

  /// How the world steps; the defaults are the game's. A measurement against a reference scene
  /// may set a stock world's values instead (Bullet's: 2.0 s, 10 passes, its own islands).
  struct Settings {
    /// Seconds a body stays under its sleep thresholds before it sleeps.
    float sleepDelay = 0.5f;
    /// Solver passes per step.
    int solverIterations = 6;
    /// Islands join bodies that touch (ours) rather than bodies whose bounds overlap (Bullet's).
    bool touchingIslands = true;
  };
  Settings settings() const;
  void SetSettings(const Settings& settings);

  /// Make the two layers pass through each other (or collide again).
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  /// Number of colliders and bodies in the world, and of pairs touching now (for tests and tools).
  size_t colliderCount() const;
  size_t bodyCount() const;
  size_t contactCount() const;

  /// The world's own bookkeeping checked whole: every live contact record is found under its pair,
  /// names two colliders in the world (lower id first) that list each other as partners, and every
  /// partner listed has its record. One line per fault; empty when sound. Any time between phases.
  std::vector<std::string> Validate() const;

 private:
  friend class Collider;
  friend class PhysicsComponent;
  friend class Rigidbody;
  physics_detail::WorldState& state() { return *state_; }

  std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
