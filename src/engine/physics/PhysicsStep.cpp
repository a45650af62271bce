// The physics world's step: transforms into Bullet, the simulation, poses back out.

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldShared.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {

void WorldState::Step(float dt) {
  if (!(dt > 0.0f)) return;
  PreSync();
  // Which objects are awake as the step starts (user index 3): a pair asleep now that was asleep
  // then too was not tested in the step, so its contact stands as it was.
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) objects[i]->setUserIndex3(objects[i]->isActive() ? 1 : 0);
  const bool quiet = !layersChanged;  // after a matrix change every pair is tested
  world.stepSimulation(dt, 0, dt);
  layersChanged = false;
  PostSync();
  Collect(quiet);
}

void WorldState::PreSync() {
  Flush();
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry* b = bodies[i].get();
    const Transform* t = b->rigidbody->transform();
    btRigidBody* body = b->body.get();
    const uint64_t stamp = t->worldChangeStamp();
    if (stamp != b->stamp) {
      b->stamp = stamp;
      bool rescaled = false;
      for (ColliderEntry* e : b->solids) {
        if (!SameScale(e->shapeScale, Abs(e->collider->transform()->lossyScale()))) {
          MarkDirty(e);
          rescaled = true;
        }
      }
      for (ColliderEntry* e : b->triggers) {
        if (!SameScale(e->shapeScale, Abs(e->collider->transform()->lossyScale()))) MarkDirty(e);
      }
      if (rescaled) {
        Flush();  // rebuilds the body at its transform's pose
      } else if (b->inWorld) {
        // A teleport: a kinematic body gets no velocity from it, a dynamic one keeps its own.
        const btTransform pose = TransformPose(t);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        if (!b->kinematic) body->activate(true);
        world.updateSingleAabb(body);
      }
    }
    btTransform bodyPose = b->inWorld ? body->getWorldTransform() : TransformPose(t);
    if (b->hasMovePosition || b->hasMoveRotation) {
      if (b->hasMovePosition) bodyPose.setOrigin(ToBt(b->movePosition));
      if (b->hasMoveRotation) bodyPose.setRotation(ToBt(b->moveRotation));
      b->moved = true;
      if (b->inWorld) {
        // Kinematic: the world derives the velocity from the old pose and sweeps the body over the
        // step. Dynamic: placed there, velocity kept.
        body->setWorldTransform(bodyPose);
        if (!b->kinematic) {
          body->setInterpolationWorldTransform(bodyPose);
          body->activate(true);
        }
        b->hasMovePosition = b->hasMoveRotation = false;
      }
    }
    // Layers are read from the objects while they move (a resting pair is not tested anyway).
    if (b->inWorld && (body->isActive() || layersChanged)) {
      for (ColliderEntry* e : b->solids) e->layer = LayerOf(e->collider);
      if (!b->compound && !b->solids.empty()) body->setUserIndex2(b->solids[0]->layer);
    }
    // Triggers that follow the body keep their offset to it, read from the transforms.
    if (!b->triggers.empty()) {
      const btTransform inverse = TransformPose(t).inverse();
      for (ColliderEntry* e : b->triggers) {
        if (!e->inWorld) continue;
        e->object->setWorldTransform(bodyPose * (inverse * ColliderPose(e->collider)));
        e->layer = LayerOf(e->collider);
        e->object->setUserIndex2(e->layer);
      }
    }
  }
  for (ColliderEntry* e : statics) {
    if (!e->inWorld) continue;
    e->layer = LayerOf(e->collider);
    e->object->setUserIndex2(e->layer);
    const Transform* t = e->collider->transform();
    const uint64_t stamp = t->worldChangeStamp();
    if (stamp == e->stamp) continue;
    e->stamp = stamp;
    if (!SameScale(e->shapeScale, Abs(t->lossyScale()))) {
      MarkDirty(e);
      continue;
    }
    e->object->setWorldTransform(ColliderPose(e->collider));
    world.updateSingleAabb(e->object.get());
    e->object->forceActivationState(ACTIVE_TAG);
    e->wakeSteps = 1;
  }
  Flush();
}

void WorldState::PostSync() {
  scratchWritten.clear();
  // Parents first (bodies are sorted by depth), so a child body's pose is set under its parent's new one.
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry* b = bodies[i].get();
    Transform* t = b->rigidbody->transform();
    if (!b->inWorld) {
      if (b->moved) {
        if (b->hasMovePosition) t->SetPosition(b->movePosition);
        if (b->hasMoveRotation) t->SetRotation(b->moveRotation);
        b->hasMovePosition = b->hasMoveRotation = false;
        b->moved = false;
        scratchWritten.push_back(b);
      }
      continue;
    }
    const btRigidBody* body = b->body.get();
    const bool active = body->isActive();
    // A body that fell asleep in this step still moved in it.
    const bool write = b->moved || (!b->kinematic && (active || b->wasActive));
    b->wasActive = active;
    b->moved = false;
    if (!write) continue;
    const btTransform& w = body->getWorldTransform();
    t->SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    scratchWritten.push_back(b);
  }
  // Stamps after all writes: a parent's write changes its children's stamps too.
  for (BodyEntry* b : scratchWritten) b->stamp = b->rigidbody->transform()->worldChangeStamp();
  for (ColliderEntry* e : statics) {
    if (e->wakeSteps > 0 && --e->wakeSteps == 0 && e->inWorld) e->object->forceActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace physics_detail
}  // namespace engine
