// The physics world's building: the Bullet shapes and objects of colliders and bodies, remade
// only where they changed.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldShared.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {

namespace {

/// The dimensions a shape is made from (the centre only places it).
bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction;
}

/// Two places of a part in its body, equal up to rounding.
bool SamePlace(const btTransform& a, const btTransform& b) {
  constexpr btScalar kTolerance = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kTolerance * kTolerance) return false;
  for (int r = 0; r < 3; ++r) {
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > kTolerance * kTolerance) return false;
  }
  return true;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vector3 scale) {
  constexpr float kMin = 1e-4f;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vector3 half = Vector3::Scale(Abs(s.size), scale) * 0.5f;
      return std::make_unique<btBoxShape>(
          btVector3(std::max(half.x, kMin), std::max(half.y, kMin), std::max(half.z, kMin)));
    }
    case ColliderShape::Kind::Sphere: {
      float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(r, kMin));
    }
    case ColliderShape::Kind::Capsule: {
      int axis = s.direction < 0 || s.direction > 2 ? 1 : s.direction;
      float axisScale = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
      float sideScale = axis == 0   ? std::max(scale.y, scale.z)
                        : axis == 1 ? std::max(scale.x, scale.z)
                                    : std::max(scale.x, scale.y);
      float r = std::max(std::fabs(s.radius) * sideScale, kMin);
      // Bullet's height is the distance between the cap centres.
      float h = std::max(std::fabs(s.height) * axisScale - 2.0f * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

}  // namespace

void WorldState::Flush() {
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    std::vector<ColliderEntry*> cs;
    cs.swap(dirtyColliders);
    for (ColliderEntry* e : cs) {
      if (e->dirty) BuildCollider(e);
    }
    std::vector<BodyEntry*> bs;
    bs.swap(dirtyBodies);
    for (BodyEntry* b : bs) {
      if (b->dirty) BuildBody(b);
    }
  }
}

void WorldState::BuildCollider(ColliderEntry* e) {
  e->dirty = false;
  const Collider* c = e->collider;
  const Transform* t = c->transform();
  const Vector3 scale = Abs(t->lossyScale());
  const ColliderShape dimensions = c->shape();
  // The shape stays while its dimensions and scale do (a kept entry enabled again, a friction or
  // centre change).
  const bool keep = e->shape && SameDimensions(dimensions, e->shapeBuilt) && SameScale(scale, e->shapeScale);
  // A body's solid is a child of the body's shape: take the body out and drop that shape before the
  // collider's shape goes.
  if (!keep && e->body && !e->trigger) {
    TakeOut(e->body);
    DropShape(e->body);
  }
  RemoveOwnObject(e);
  if (!keep) {
    e->shape = MakeShape(dimensions, scale);
    e->shape->setUserPointer(e);
    e->shapeScale = scale;
    e->shapeBuilt = dimensions;
    e->shapeSerial = nextShapeSerial++;
  }
  e->layer = LayerOf(c);
  if (!e->ownsObject()) {
    MarkDirty(e->body);
    return;
  }
  if (!e->object) {
    e->object = std::make_unique<btCollisionObject>();
    e->object->setUserPointer(e);
    e->object->setUserIndex(kOwnerCollider);
  }
  btCollisionObject* o = e->object.get();
  o->setCollisionShape(e->shape.get());
  // An own object never moves by physics: static, or (a trigger of a body) placed every step.
  int flags = e->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setFriction(c->friction());
  o->setWorldTransform(ColliderPose(c));
  o->setUserIndex2(e->layer);
  world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  e->inWorld = true;
  if (e->body) {
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Statics sleep (pairs of two sleepers are skipped, which keeps resting bodies free), but a new
    // or moved one must be tested once against bodies that already sleep.
    o->forceActivationState(ACTIVE_TAG);
    e->wakeSteps = 1;
  }
  e->stamp = t->worldChangeStamp();
}

void WorldState::BuildBody(BodyEntry* b) {
  b->dirty = false;
  if (b->inWorld) world.removeRigidBody(b->body.get());
  b->inWorld = false;
  const Rigidbody* rb = b->rigidbody;
  const Transform* t = rb->transform();
  btRigidBody* body = b->body.get();

  const btTransform pose = TransformPose(t);
  // A single solid on the body's own object, centred, is the body's shape; otherwise a compound.
  const bool direct = b->solids.size() == 1 && b->solids[0]->collider->gameObject() == rb->gameObject() &&
                      b->solids[0]->collider->center() == Vector3::Zero();
  std::vector<ShapePart>& parts = scratchParts;
  parts.clear();
  const btTransform inverse = pose.inverse();
  for (ColliderEntry* e : b->solids) {
    parts.push_back({e->shapeSerial, direct ? btTransform::getIdentity() : inverse * ColliderPose(e->collider)});
  }
  // The same solids at the same places: the shape built last is still right.
  bool same = b->shapeBuilt && direct == b->directBuilt && parts.size() == b->partsBuilt.size();
  for (size_t i = 0; same && i < parts.size(); ++i) {
    same = parts[i].serial == b->partsBuilt[i].serial && SamePlace(parts[i].local, b->partsBuilt[i].local);
  }
  if (!same) {
    DropShape(b);
    btCollisionShape* built = &emptyShape;
    if (direct) {
      built = b->solids[0]->shape.get();
    } else if (!b->solids.empty()) {
      b->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->solids.size()));
      for (size_t i = 0; i < parts.size(); ++i) b->compound->addChildShape(parts[i].local, b->solids[i]->shape.get());
      built = b->compound.get();
    }
    b->shapeBuilt = built;
    b->partsBuilt.assign(parts.begin(), parts.end());
    b->directBuilt = direct;
  }
  btCollisionShape* shape = b->shapeBuilt;
  body->setCollisionShape(shape);
  body->setUserIndex2(b->compound || b->solids.empty() ? -1 : b->solids[0]->layer);

  const bool kinematic = rb->isKinematic();
  if (kinematic) {
    body->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    const float mass = std::max(rb->mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (shape != &emptyShape) {
      shape->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    body->setMassProps(mass, inertia);
  }
  // setMassProps marks a massless body static; a kinematic body is moved by us, never static.
  int flags =
      body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  body->updateInertiaTensor();
  body->setDamping(rb->linearDamping(), rb->angularDamping());
  body->setSleepingThresholds(rb->sleepLinearThreshold(), rb->sleepAngularThreshold());
  body->setAngularFactor(rb->freezeRotation() ? 0.0f : 1.0f);
  body->setFriction(b->solids.empty() ? 0.6f : b->solids[0]->collider->friction());
  if (rb->useGravity() && !kinematic) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  b->kinematic = kinematic;
  if (!b->solids.empty() || !kinematic) {
    world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
    body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
    b->wasActive = true;
  }
  b->stamp = t->worldChangeStamp();
}

}  // namespace physics_detail
}  // namespace engine
