#include "engine/physics/PhysicsComponent.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsComponent::OnEnable() {
  PhysicsWorld* current = Physics::world();
  // What was kept for another world is of no use in this one.
  if (world_ && world_ != current) DropKept(world_->state());
  world_ = current;
  if (world_) Join(world_->state());
}

void PhysicsComponent::OnDisable() {
  if (world_) Leave(world_->state(), true);
}

void PhysicsComponent::LeaveForGood() {
  // Normally gone in OnDisable; a component freed without its hooks leaves quietly.
  if (!world_) return;
  Leave(world_->state(), false);
  DropKept(world_->state());
}

}  // namespace engine
