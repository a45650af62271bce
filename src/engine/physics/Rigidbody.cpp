/*
 * Settings live in this component's fields, while motion lives in the Bullet body for as long as
 * entry_ is set; without an entry, the velocity fields stand in for it. A setter stores its value
 * and marks the entry dirty, so several changes in a row can be taken up together by the next
 * Flush. Calls that depend on those settings flush first and then act on the body. Poses go
 * through the transform, or wait in the entry as move targets for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

// Called here because, once the base destructor runs, virtual calls no longer reach this class's
// Leave and DropKept.
Rigidbody::~Rigidbody() { LeaveForGood(); }

void Rigidbody::Join(physics_detail::WorldState& state) { state.AddBody(this); }

// A body that goes leaves quietly: the colliders it carried may be gone already.
void Rigidbody::Leave(physics_detail::WorldState& state, bool keep) { state.RemoveBody(this, !keep); }

void Rigidbody::DropKept(physics_detail::WorldState& state) { state.DropParked(this); }

// Without an entry there is nothing to mark: the new value simply waits in its field.
void Rigidbody::Changed() {
  if (world() && entry_) world()->state().MarkDirty(entry_);
}

void Rigidbody::SetMass(float mass) {
  // The floor keeps the division in AddImpulse finite: a mass of 0 becomes 0.0001.
  mass_ = std::max(mass, 1e-4f);
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  Changed();
}

void Rigidbody::SetLinearDamping(float damping) {
  linearDamping_ = std::clamp(damping, 0.0f, 1.0f);
  Changed();
}

void Rigidbody::SetAngularDamping(float damping) {
  angularDamping_ = std::clamp(damping, 0.0f, 1.0f);
  Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  if (freezeRotation_ == freeze) return;
  freezeRotation_ = freeze;
  Changed();
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
  sleepLinear_ = std::max(linear, 0.0f);
  sleepAngular_ = std::max(angular, 0.0f);
  Changed();
}

// The entry decides which copy is current; reading velocity_ while an entry exists could give an
// old value.
Vector3 Rigidbody::velocity() const { return entry_ ? FromBt(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  if (!entry_) {
    velocity_ = v;
    return;
  }
  entry_->body->setLinearVelocity(ToBt(v));
  // Setting zero does not wake a sleeping body. Kinematic bodies are left out here because
  // activate(true) forces the state even on them.
  if (v.SqrMagnitude() > 0.0f && entry_->inWorld && !entry_->kinematic) entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return entry_ ? FromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
  const float speed = v.Magnitude();
  // Scaling keeps the axis and shortens only the length: (0, 14, 0) is multiplied by 7 / 14 and
  // becomes (0, 7, 0). Speed is above the cap here, so the division is never by zero.
  if (speed > kMaxAngularSpeed) v = v * (kMaxAngularSpeed / speed);
  if (!entry_) {
    angularVelocity_ = v;
    return;
  }
  entry_->body->setAngularVelocity(ToBt(v));
  if (v.SqrMagnitude() > 0.0f && entry_->inWorld && !entry_->kinematic) entry_->body->activate(true);
}

void Rigidbody::AddImpulse(Vector3 impulse) {
  if (isKinematic_) return;
  if (!entry_) {
    // With no Bullet body the velocity change is worked out by hand: an impulse of 10 on a mass of
    // 2 adds 5.
    velocity_ += impulse / mass_;
    return;
  }
  world()->state().Flush();  // mass and kinematic flag as set
  entry_->body->applyCentralImpulse(ToBt(impulse));
  if (entry_->inWorld) entry_->body->activate(true);
}

// Turning an impulse into spin takes the inertia held by the Bullet body, so without an entry the
// call does nothing.
void Rigidbody::AddTorqueImpulse(Vector3 impulse) {
  if (isKinematic_ || !entry_) return;
  world()->state().Flush();  // inertia of the current shapes
  // The world-space inertia depends on how the body is turned now, and applyTorqueImpulse reads
  // it, so it is refreshed first.
  entry_->body->updateInertiaTensor();
  entry_->body->applyTorqueImpulse(ToBt(impulse));
  // The impulse adds to the spin already there, so the cap is applied to the sum.
  physics_detail::CapAngularSpeed(*entry_->body);
  if (entry_->inWorld) entry_->body->activate(true);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetPosition(Vector3 position) { transform()->SetPosition(position); }
void Rigidbody::SetRotation(Quaternion rotation) { transform()->SetRotation(rotation); }

// Only the latest target counts: a second call before the step replaces the first. Position and
// rotation have their own flags, so either can be asked for alone.
void Rigidbody::MovePosition(Vector3 position) {
  if (!entry_) {
    transform()->SetPosition(position);
    return;
  }
  entry_->hasMovePosition = true;
  entry_->movePosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (!entry_) {
    transform()->SetRotation(rotation);
    return;
  }
  entry_->hasMoveRotation = true;
  entry_->moveRotation = rotation.Normalized();
}

void Rigidbody::Sleep() {
  if (!entry_) return;
  // Flush comes before the checks, since pending changes can alter inWorld and kinematic.
  world()->state().Flush();
  if (!entry_->inWorld || entry_->kinematic) return;
  entry_->body->setLinearVelocity(btVector3(0, 0, 0));
  entry_->body->setAngularVelocity(btVector3(0, 0, 0));
  entry_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (!entry_) return;
  world()->state().Flush();
  if (entry_->inWorld && !entry_->kinematic) entry_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (!entry_) return false;
  world()->state().Flush();
  return entry_->inWorld && !entry_->kinematic && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
