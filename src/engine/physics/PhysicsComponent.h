#pragma once

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct WorldState;
}  // namespace physics_detail

/// What colliders and bodies share: they join the physics world current when they are enabled,
/// leave it on disable (their world entry kept for the next enable) and for good when they go.
///
/// The derived class says how it joins and leaves; its destructor calls LeaveForGood(), as this
/// destructor runs too late to reach the derived part.
class PhysicsComponent : public Component {
 public:
  /// Joins the current world; what was kept for another world is dropped first.
  void OnEnable() final;
  /// Leaves the world, keeping the entry for the next enable.
  void OnDisable() final;

 protected:
  PhysicsComponent() = default;
  ~PhysicsComponent() override = default;

  /// Leaves the world without callbacks and frees the kept entry; for derived destructors.
  void LeaveForGood();
  /// The world it joined last, or null.
  PhysicsWorld* world() const { return world_; }

  /// Adds it to the world (reusing a kept entry).
  virtual void Join(physics_detail::WorldState& state) = 0;
  /// Takes it out of the world if in; keep: parked for the next enable, with contact exits.
  virtual void Leave(physics_detail::WorldState& state, bool keep) = 0;
  /// Frees the entry kept while disabled, if any.
  virtual void DropKept(physics_detail::WorldState& state) = 0;

 private:
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
