#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {
namespace {

constexpr float kSleepDelay = 0.5f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool SameScale(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) <= 1e-5f * std::max(1.0f, std::fabs(a.x)) &&
         std::fabs(a.y - b.y) <= 1e-5f * std::max(1.0f, std::fabs(a.y)) &&
         std::fabs(a.z - b.z) <= 1e-5f * std::max(1.0f, std::fabs(a.z));
}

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

btTransform Pose(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

btTransform TransformPose(const Transform* t) { return Pose(t->position(), t->rotation()); }

/// The world pose of a collider's shape: its object's pose with the centre offset applied.
btTransform ColliderPose(const Collider* c) {
  const Transform* t = c->transform();
  return Pose(t->TransformPoint(c->center()), t->rotation());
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
      float sideScale = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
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

int LayerOf(const Collider* c) {
  const int layer = c->gameObject()->layer();
  return layer >= 0 && layer < 32 ? layer : 0;
}

/// Drop a pair's contact points; a body that rested on them wakes up to fall.
void ClearManifolds(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  bool hadPoints = false;
  for (int i = 0; i < manifolds.size(); ++i) {
    hadPoints = hadPoints || manifolds[i]->getNumContacts() > 0;
    manifolds[i]->clearManifold();
  }
  if (hadPoints) {
    static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->activate();
    static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->activate();
  }
}

/// Layer filtering happens here, each step, for every pair with a side awake (and for all pairs
/// once after a matrix change); a pair that becomes ignored loses its contact points, and with them
/// its contact.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // A resting pair (neither side awake) is not tested again, so its layers need no look either,
  // unless the matrix changed.
  const WorldState* state = static_cast<Dispatcher&>(dispatcher).state;
  if (!a->isActive() && !b->isActive() && !state->layersChanged) return;
  // User index 2 holds the object's layer (-1 for a compound: its children are checked one by one).
  const int la = a->getUserIndex2();
  const int lb = b->getUserIndex2();
  if (la >= 0 && lb >= 0 && !state->LayersCollide(la, lb)) {
    ClearManifolds(pair);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// Bullet asks this for every child of a compound against the other shape.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* e0 = static_cast<const ColliderEntry*>(s0->getUserPointer());
  auto* e1 = static_cast<const ColliderEntry*>(s1->getUserPointer());
  if (!e0 || !e1 || e0->world != e1->world) return true;
  return e0->world->LayersCollide(e0->layer, e1->layer);
}

/// The object of the body a collider moves with, when that is not the collider's own object.
GameObject* BodyObjectOf(const Collider* c) {
  Rigidbody* rb = c->attachedRigidbody();
  return rb && rb->gameObject() != c->gameObject() ? rb->gameObject() : nullptr;
}

bool Receives(const Component* c) {
  return !c->IsDestroyed() && c->isActiveAndEnabled() && c->enabled() && c->gameObject()->activeInHierarchy();
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

void ErasePartner(ColliderEntry* e, uint32_t id) {
  auto it = std::find(e->partners.begin(), e->partners.end(), id);
  if (it != e->partners.end()) {
    *it = e->partners.back();
    e->partners.pop_back();
  }
}

template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

uint64_t ObjectKey(const GameObject* go) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(go)); }

int DepthOf(const Transform* t) {
  int depth = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config, WorldState* s) : btCollisionDispatcher(config), state(s) {
  setNearCallback(&NearCallback);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
  struct Visit final : btOverlapCallback {
    Visit(btCollisionDispatcher* d, const btDispatcherInfo& i) : self(d), info(i) {}
    bool processOverlap(btBroadphasePair& pair) override {
      (*self->getNearCallback())(pair, *self, info);
      return false;  // keep the pair
    }
    btCollisionDispatcher* self;
    const btDispatcherInfo& info;
  };
  Visit visit(this, info);
  pairs->processAllOverlappingPairs(&visit, dispatcher);
}

void IslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  // As Bullet numbers the objects, then joins the islands from contacts that hold points.
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1.0f);
  }
  initUnionFind(index);
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands()) {
      getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
  }
}

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  UseTouchingIslands(true);
}

void DynamicsWorld::UseTouchingIslands(bool touching) {
  if (touching == touchingIslands_) return;
  // The manager in place of the current one; the world frees it as its own.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = touching ? new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager()
                             : new (btAlignedAlloc(sizeof(btSimulationIslandManager), 16)) btSimulationIslandManager();
  touchingIslands_ = touching;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const bool aBody = a->getUserIndex() == kOwnerBody;
  const bool bBody = b->getUserIndex() == kOwnerBody;
  if (aBody && bBody) {
    auto* ba = static_cast<const BodyEntry*>(a->getUserPointer());
    auto* bb = static_cast<const BodyEntry*>(b->getUserPointer());
    if (ba == bb || ba->solids.empty() || bb->solids.empty()) return false;
    return !(ba->kinematic && bb->kinematic);
  }
  if (aBody || bBody) {
    auto* body = static_cast<const BodyEntry*>((aBody ? a : b)->getUserPointer());
    auto* c = static_cast<const ColliderEntry*>((aBody ? b : a)->getUserPointer());
    if (body->solids.empty() || c->body == body) return false;
    // An own-object solid is static: it stops dynamic bodies only.
    return c->trigger || !body->kinematic;
  }
  auto* ca = static_cast<const ColliderEntry*>(a->getUserPointer());
  auto* cb = static_cast<const ColliderEntry*>(b->getUserPointer());
  if (!ca->body && !cb->body) return false;
  return ca->body != cb->body;
}

WorldState::WorldState()
    : dispatcher(&config, this), world(&dispatcher, &broadphase, &solver, &config) {
  layerMask.fill(0xffffffffu);
  // Bodies sleep after half a second below their thresholds (Bullet's own default is 2 s): resting
  // items stop costing sooner. The setting is Bullet's, for every world.
  gDeactivationTime = kSleepDelay;
  // Six solver passes, as common game engines use by default, instead of Bullet's ten: loose items
  // and piles settle the same, at two thirds of the solver's cost.
  world.getSolverInfo().m_numIterations = 6;
  world.setGravity(ToBt(gravity));
  // Sleeping bodies keep their bounds: only moving objects are refreshed.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet's islands skip contacts without points only under this flag: a kinematic body then wakes
  // what it touches, not all it passes close to. (The flag also has the pairs sorted before each
  // dispatch; our dispatcher leaves that out.)
  world.getDispatchInfo().m_deterministicOverlappingPairs = true;
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

WorldState::~WorldState() {
  // Objects leave the Bullet world before it goes; components still pointing here are gone by now.
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  for (auto& e : colliders) {
    if (e->inWorld) world.removeCollisionObject(e->object.get());
    e->inWorld = false;
  }
  bodies.clear();
  colliders.clear();
  parkedBodies.clear();
  parkedColliders.clear();
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // A sleeping body has no velocity; integrateTransforms skips it as well.
    if (!body->isStaticOrKinematicObject() && body->isActive()) {
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
}

void CapAngularSpeed(btRigidBody& body) {
  const btVector3 w = body.getAngularVelocity();
  const btScalar speed = w.length();
  if (speed > Rigidbody::kMaxAngularSpeed) body.setAngularVelocity(w * (Rigidbody::kMaxAngularSpeed / speed));
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // After the solver, before the poses move: spin from contacts is capped as well as spin from impulses.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body->isStaticOrKinematicObject() && body->isActive()) CapAngularSpeed(*body);
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

bool WorldState::HasListeners(ColliderEntry* e) {
  const uint64_t stamp = GameObject::componentAddCount();
  if (e->listenersStamp == stamp) return e->listeners;
  auto scan = [](const GameObject* go) {
    for (const auto& c : go->components()) {
      if (c->hookMask() & kHookContacts) return true;
    }
    return false;
  };
  e->listeners = scan(e->collider->gameObject()) || (e->body && scan(e->body->rigidbody->gameObject()));
  e->listenersStamp = stamp;
  return e->listeners;
}

void WorldState::SetGravity(Vector3 g) {
  gravity = g;
  world.setGravity(ToBt(g));
  for (auto& b : bodies) {
    if (b->rigidbody->useGravity() && !b->kinematic) b->body->setGravity(ToBt(g));
  }
}

// ---- membership ----

BodyEntry* WorldState::Resolve(const Collider* collider) {
  // Rigidbody is final: its exact type is the test, cheaper than a cast on every component.
  static_assert(std::is_final_v<Rigidbody>);
  for (const Transform* t = collider->transform(); t; t = t->parent()) {
    const BodiesOn* on = bodiesOn.Find(ObjectKey(t->gameObject()));
    if (!on) continue;
    if (on->count == 1 && on->first) {
      if (!on->first->rigidbody->IsDestroyed()) return on->first;
      continue;
    }
    for (const auto& c : t->gameObject()->components()) {
      const Component& component = *c;
      if (typeid(component) != typeid(Rigidbody)) continue;
      auto* rb = static_cast<const Rigidbody*>(&component);
      if (rb->entry_ && !rb->IsDestroyed()) return rb->entry_;
    }
  }
  return nullptr;
}

void WorldState::CountCollider(const Collider* c, int delta) {
  const uint64_t key = ObjectKey(c->gameObject());
  uint32_t* count = collidersOn.Find(key);
  if (delta > 0) {
    if (count) {
      ++*count;
    } else {
      collidersOn.Insert(key, 1);
    }
  } else if (count && --*count == 0) {
    collidersOn.Erase(key);
  }
}

void WorldState::CountBody(BodyEntry* b, int delta) {
  const uint64_t key = ObjectKey(b->rigidbody->gameObject());
  BodiesOn* on = bodiesOn.Find(key);
  if (delta > 0) {
    if (on) {
      ++on->count;
    } else {
      bodiesOn.Insert(key, {b, 1});
    }
    return;
  }
  if (!on) return;
  if (--on->count == 0) {
    bodiesOn.Erase(key);
  } else if (on->first == b) {
    // Which one is left is found by looking, when needed (here the object may be going).
    on->first = nullptr;
  }
}

void WorldState::AddStatic(ColliderEntry* e) {
  e->staticSlot = statics.size();
  statics.push_back(e);
}

void WorldState::RemoveStatic(ColliderEntry* e) {
  if (e->staticSlot >= statics.size() || statics[e->staticSlot] != e) return;
  statics[e->staticSlot] = statics.back();
  statics[e->staticSlot]->staticSlot = e->staticSlot;
  statics.pop_back();
}

void WorldState::AttachBelow(const Transform* t) {
  const GameObject* go = t->gameObject();
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
  // Only objects known to hold colliders in the world are looked into.
  if (collidersOn.Find(ObjectKey(go))) {
    for (const auto& c : go->components()) {
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (collider && collider->entry_ && !collider->IsDestroyed()) Attach(collider->entry_, Resolve(collider));
    }
  }
  for (const Transform* child : t->children()) AttachBelow(child);
}

void WorldState::MarkDirty(ColliderEntry* e) {
  if (e->dirty) return;
  e->dirty = true;
  dirtyColliders.push_back(e);
}

void WorldState::MarkDirty(BodyEntry* b) {
  if (b->dirty) return;
  b->dirty = true;
  dirtyBodies.push_back(b);
}

void WorldState::DropShape(BodyEntry* b) {
  b->body->setCollisionShape(&emptyShape);
  b->compound.reset();
  b->shapeBuilt = nullptr;
  b->partsBuilt.clear();
}

void WorldState::TakeOut(BodyEntry* b) {
  if (!b->inWorld) return;
  world.removeRigidBody(b->body.get());
  b->inWorld = false;
  MarkDirty(b);
}

void WorldState::RemoveOwnObject(ColliderEntry* e) {
  if (!e->inWorld) return;
  world.removeCollisionObject(e->object.get());
  e->inWorld = false;
}

void WorldState::Attach(ColliderEntry* e, BodyEntry* body) {
  if (e->body == body) return;
  // Leave the old place.
  if (e->body) {
    BodyEntry* old = e->body;
    if (e->trigger) {
      EraseValue(old->triggers, e);
    } else {
      TakeOut(old);
      EraseValue(old->solids, e);
    }
  } else {
    RemoveStatic(e);
  }
  RemoveOwnObject(e);
  e->body = nullptr;
  Place(e, body);
}

void WorldState::Place(ColliderEntry* e, BodyEntry* body) {
  e->body = body;
  e->listenersStamp = ~0ull;  // the body's object may listen
  if (!body) {
    AddStatic(e);
  } else if (e->trigger) {
    body->triggers.push_back(e);
  } else {
    TakeOut(body);  // its shape changes
    body->solids.push_back(e);
    MarkDirty(body);
  }
  MarkDirty(e);
}

void WorldState::AddCollider(Collider* collider) {
  ColliderEntry* e = nullptr;
  if (ColliderEntry* kept = collider->parked_) {
    collider->parked_ = nullptr;
    e = colliders.Add(parkedColliders.Take(kept));
  } else {
    auto owned = std::make_unique<ColliderEntry>();
    owned->world = this;
    owned->collider = collider;
    e = colliders.Add(std::move(owned));
  }
  e->trigger = collider->isTrigger();
  e->id = nextColliderId++;  // a new join, also for a kept entry: ids order the sides of a pair
  e->listenersStamp = ~0ull;
  collider->entry_ = e;
  CountCollider(collider, 1);
  Place(e, Resolve(collider));
}

void WorldState::RemoveCollider(Collider* collider, bool callbacks) {
  ColliderEntry* e = collider->entry_;
  if (!e) return;
  // End the contact records first, so callbacks see a world without this collider.
  struct Exit {
    bool trigger;
    Collider* a;
    Collider* b;
    bool toA;
    bool toB;
    bool onlyCalled;  // it ended during its own enter: that side hears only from the receivers called
    bool calledSideA;
    std::vector<Ref<Component>> called;
  };
  std::vector<Exit> exits;
  while (!e->partners.empty()) {
    uint32_t other = e->partners.back();
    const uint32_t* found = recordByKey.Find(PairKey(e->id, other));
    if (!found) {
      e->partners.pop_back();
      continue;
    }
    const uint32_t slot = *found;
    ContactRecord& r = records[slot];
    if (callbacks && (r.enteredA || r.enteredB)) {
      const bool current = entering.active && entering.slot == slot && entering.generation == r.generation;
      exits.push_back({r.trigger, r.a->collider, r.b->collider, r.enteredA, r.enteredB, current, entering.sideA,
                       current ? entering.called : std::vector<Ref<Component>>{}});
    }
    FreeRecord(slot);
  }
  // Then the Bullet side.
  RemoveOwnObject(e);
  if (e->body) {
    BodyEntry* b = e->body;
    if (e->trigger) {
      EraseValue(b->triggers, e);
    } else {
      TakeOut(b);
      DropShape(b);  // the compound may hold this shape: never leave it dangling
      EraseValue(b->solids, e);
      MarkDirty(b);
    }
  } else {
    RemoveStatic(e);
  }
  if (e->dirty) EraseValue(dirtyColliders, e);
  CountCollider(collider, -1);
  collider->entry_ = nullptr;
  std::unique_ptr<ColliderEntry> owned = colliders.Take(e);
  if (callbacks) {
    // Disabled, not destroyed: keep the shape and the object for when it is enabled again.
    e->body = nullptr;
    e->dirty = false;
    e->wakeSteps = 0;
    collider->parked_ = parkedColliders.Add(std::move(owned));
  }
  owned.reset();  // a destroyed collider's entry goes now
  for (const Exit& x : exits) {
    if (x.onlyCalled && x.calledSideA) {
      DeliverExitTo(x.called, x.trigger, x.b);
    } else if (x.toA) {
      DeliverSide(ContactPhase::Exit, x.trigger, x.a, x.b, BodyObjectOf(x.a));
    }
    if (x.onlyCalled && !x.calledSideA) {
      DeliverExitTo(x.called, x.trigger, x.a);
    } else if (x.toB) {
      DeliverSide(ContactPhase::Exit, x.trigger, x.b, x.a, BodyObjectOf(x.b));
    }
  }
}

void WorldState::AddBody(Rigidbody* rigidbody) {
  std::unique_ptr<BodyEntry> owned;
  if (BodyEntry* kept = rigidbody->parked_) {
    rigidbody->parked_ = nullptr;
    owned = parkedBodies.Take(kept);
  } else {
    owned = std::make_unique<BodyEntry>();
    owned->rigidbody = rigidbody;
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &emptyShape);
    owned->body = std::make_unique<btRigidBody>(info);
    owned->body->setUserPointer(owned.get());
    owned->body->setUserIndex(kOwnerBody);
  }
  BodyEntry* b = owned.get();
  b->body->setLinearVelocity(ToBt(rigidbody->velocity_));
  b->body->setAngularVelocity(ToBt(rigidbody->angularVelocity_));
  b->depth = DepthOf(rigidbody->transform());
  auto at = std::upper_bound(bodies.begin(), bodies.end(), b->depth,
                             [](int depth, const std::unique_ptr<BodyEntry>& x) { return depth < x->depth; });
  bodies.insert(at, std::move(owned));
  rigidbody->entry_ = b;
  CountBody(b, 1);
  AttachBelow(rigidbody->transform());  // colliders below it now move with it
  MarkDirty(b);
}

void WorldState::RemoveBody(Rigidbody* rigidbody, bool quiet) {
  BodyEntry* b = rigidbody->entry_;
  if (!b) return;
  if (b->inWorld) world.removeRigidBody(b->body.get());
  b->inWorld = false;
  rigidbody->velocity_ = FromBt(b->body->getLinearVelocity());
  rigidbody->angularVelocity_ = FromBt(b->body->getAngularVelocity());
  rigidbody->entry_ = nullptr;
  CountBody(b, -1);
  // The compound is kept for the next enable (its parts are checked then); out of the world the
  // body shows none, as a part may go meanwhile.
  b->body->setCollisionShape(&emptyShape);
  std::vector<ColliderEntry*>& attached = scratchAttached;
  attached.assign(b->solids.begin(), b->solids.end());
  attached.insert(attached.end(), b->triggers.begin(), b->triggers.end());
  b->solids.clear();
  b->triggers.clear();
  for (ColliderEntry* e : attached) {
    // Quiet (a destructor): the collider components may be gone already, so touch only entries.
    e->body = nullptr;
    e->listenersStamp = ~0ull;
    RemoveOwnObject(e);
    AddStatic(e);
    MarkDirty(e);
  }
  if (!quiet) {
    for (ColliderEntry* e : attached) Attach(e, Resolve(e->collider));
  }
  attached.clear();
  EraseValue(dirtyBodies, b);
  b->dirty = false;
  // Bodies are sorted by the depth they were inserted with: look among those of its depth only.
  auto from = std::lower_bound(bodies.begin(), bodies.end(), b->depth,
                               [](const std::unique_ptr<BodyEntry>& x, int depth) { return x->depth < depth; });
  auto it = std::find_if(from, bodies.end(), [b](const auto& p) { return p.get() == b; });
  if (it == bodies.end()) return;
  std::unique_ptr<BodyEntry> owned = std::move(*it);
  bodies.erase(it);
  if (!quiet) {
    // Disabled, not destroyed: keep the Bullet body and its shape for when it is enabled again.
    b->hasMovePosition = b->hasMoveRotation = b->moved = false;
    b->wasActive = false;
    rigidbody->parked_ = parkedBodies.Add(std::move(owned));
  }
}

void WorldState::DropParked(Collider* collider) {
  if (ColliderEntry* e = collider->parked_) {
    collider->parked_ = nullptr;
    parkedColliders.Take(e);
  }
}

void WorldState::DropParked(Rigidbody* rigidbody) {
  if (BodyEntry* b = rigidbody->parked_) {
    rigidbody->parked_ = nullptr;
    parkedBodies.Take(b);
  }
}

// ---- building ----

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
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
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

// ---- the step ----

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

// ---- contacts ----

namespace {
/// Asleep at the start of the step and after it: none of its pairs was tested in it.
bool SleptThrough(const btCollisionObject* o) { return o && !o->isActive() && o->getUserIndex3() == 0; }

/// The Bullet object a collider in the world is part of.
const btCollisionObject* ObjectOf(const ColliderEntry* e) {
  if (e->ownsObject()) return e->inWorld ? e->object.get() : nullptr;
  return e->body->inWorld ? e->body->body.get() : nullptr;
}
}  // namespace

ColliderEntry* WorldState::EntryOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kOwnerCollider) return static_cast<ColliderEntry*>(object->getUserPointer());
  if (object->getUserIndex() != kOwnerBody) return nullptr;
  auto* b = static_cast<BodyEntry*>(object->getUserPointer());
  if (b->compound) {
    return childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size()
               ? b->solids[static_cast<size_t>(childIndex)]
               : nullptr;
  }
  return b->solids.empty() ? nullptr : b->solids.front();
}

uint32_t WorldState::NewRecord(ColliderEntry* a, ColliderEntry* b, bool trigger) {
  uint32_t slot;
  if (!freeRecords.empty()) {
    slot = freeRecords.back();
    freeRecords.pop_back();
  } else {
    slot = static_cast<uint32_t>(records.size());
    records.emplace_back();
  }
  ContactRecord& r = records[slot];
  r.a = a;
  r.b = b;
  r.live = true;
  r.trigger = trigger;
  r.enteredA = r.enteredB = false;
  r.seenStep = r.createdStep = stepIndex;
  a->partners.push_back(b->id);
  b->partners.push_back(a->id);
  order.push_back({slot, r.generation});
  return slot;
}

void WorldState::FreeRecord(uint32_t slot) {
  ContactRecord& r = records[slot];
  if (!r.live) return;
  recordByKey.Erase(PairKey(r.a->id, r.b->id));
  ErasePartner(r.a, r.b->id);
  ErasePartner(r.b, r.a->id);
  r.live = false;
  ++r.generation;
  r.a = r.b = nullptr;
  freeRecords.push_back(slot);
}

bool WorldState::RecordLive(uint32_t slot, uint32_t generation) const {
  return slot < records.size() && records[slot].live && records[slot].generation == generation;
}

void WorldState::Collect(bool quiet) {
  ++stepIndex;
  scratchEnters.clear();
  scratchStays.clear();
  events.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    // Resting piles: the pair is as it was (and its record, if any, is kept in the sweep below).
    if (quiet && SleptThrough(m->getBody0()) && SleptThrough(m->getBody1())) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderEntry* ea = EntryOf(m->getBody0(), first.m_index0);
    ColliderEntry* eb = EntryOf(m->getBody1(), first.m_index1);
    if (!ea || !eb || ea == eb) continue;
    const bool trigger = ea->trigger || eb->trigger;
    if (trigger) {
      // A trigger counts overlap only; solid pairs count while the solver holds points.
      bool overlap = false;
      for (int p = 0; p < points && !overlap; ++p) overlap = m->getContactPoint(p).getDistance() <= 0.0f;
      if (!overlap) continue;
    }
    if (ea->id > eb->id) std::swap(ea, eb);
    const uint64_t key = PairKey(ea->id, eb->id);
    if (const uint32_t* slot = recordByKey.Find(key)) {
      records[*slot].seenStep = stepIndex;
    } else {
      const uint32_t created = NewRecord(ea, eb, trigger);
      recordByKey.Insert(key, created);
      scratchEnters.push_back({ContactPhase::Enter, trigger, ea->collider, eb->collider, created,
                               records[created].generation});
    }
  }
  // Sweep in first-touch order: exits for pairs not seen, stays for the others.
  size_t kept = 0;
  for (const OrderItem& item : order) {
    if (!RecordLive(item.slot, item.generation)) continue;
    ContactRecord& r = records[item.slot];
    // A pair of two sleepers was not tested: it touches still. Its manifold is gone only if a side
    // left the world, was rebuilt or moved, and all of those wake it or end its records.
    if (r.seenStep != stepIndex && quiet && SleptThrough(ObjectOf(r.a)) && SleptThrough(ObjectOf(r.b))) {
      r.seenStep = stepIndex;
    }
    if (r.seenStep != stepIndex) {
      if (r.enteredA || r.enteredB) {
        events.push_back(
            {ContactPhase::Exit, r.trigger, r.a->collider, r.b->collider, 0, 0, r.enteredA, r.enteredB});
      }
      FreeRecord(item.slot);
      continue;
    }
    // A stay nobody listens to is not queued (resting piles touch a lot and hear nothing).
    if (r.createdStep != stepIndex && (HasListeners(r.a) || HasListeners(r.b))) {
      scratchStays.push_back({ContactPhase::Stay, r.trigger, r.a->collider, r.b->collider, item.slot, item.generation});
    }
    order[kept++] = item;
  }
  order.resize(kept);
  events.insert(events.end(), scratchEnters.begin(), scratchEnters.end());
  events.insert(events.end(), scratchStays.begin(), scratchStays.end());
}

void WorldState::Deliver() {
  if (events.empty()) return;
  std::vector<ContactEvent> batch;
  batch.swap(events);
  for (const ContactEvent& ev : batch) {
    if (ev.phase == ContactPhase::Exit) {
      if (ev.toA) DeliverSide(ev.phase, ev.trigger, ev.a, ev.b, BodyObjectOf(ev.a));
      if (ev.toB) DeliverSide(ev.phase, ev.trigger, ev.b, ev.a, BodyObjectOf(ev.b));
      continue;
    }
    // Before each side: the pair must still exist and neither collider be destroyed. Within a side
    // the calls go on while the pair exists, so every receiver of a side hears the same enter.
    const bool enter = ev.phase == ContactPhase::Enter;
    for (int side = 0; side < 2; ++side) {
      if (!RecordLive(ev.slot, ev.generation) || ev.a->IsDestroyed() || ev.b->IsDestroyed()) break;
      const bool sideA = side == 0;
      ContactRecord& r = records[ev.slot];
      ColliderEntry* self = sideA ? r.a : r.b;
      if (!enter && !HasListeners(self)) continue;  // a stay for a side that has no contact hooks
      GameObject* bodyObject = self->body && self->body->rigidbody->gameObject() != self->collider->gameObject()
                                   ? self->body->rigidbody->gameObject()
                                   : nullptr;
      if (enter) {
        // Marked before the calls: a contact that ends inside them owes this side its exit.
        (sideA ? r.enteredA : r.enteredB) = true;
        entering.active = true;
        entering.slot = ev.slot;
        entering.generation = ev.generation;
        entering.sideA = sideA;
        entering.called.clear();
      }
      DeliverSide(ev.phase, ev.trigger, sideA ? ev.a : ev.b, sideA ? ev.b : ev.a, bodyObject, &ev,
                  enter ? &entering.called : nullptr);
      entering.active = false;
    }
  }
  batch.clear();
  if (events.empty()) events.swap(batch);  // keep the capacity
}

namespace {
void CallHook(Component* c, ContactPhase phase, bool trigger, Collider* other, const Collision& collision) {
  if (trigger) {
    switch (phase) {
      case ContactPhase::Enter: c->OnTriggerEnter(other); break;
      case ContactPhase::Stay: c->OnTriggerStay(other); break;
      case ContactPhase::Exit: c->OnTriggerExit(other); break;
    }
  } else {
    switch (phase) {
      case ContactPhase::Enter: c->OnCollisionEnter(collision); break;
      case ContactPhase::Stay: c->OnCollisionStay(collision); break;
      case ContactPhase::Exit: c->OnCollisionExit(collision); break;
    }
  }
}

const char* HookName(ContactPhase phase, bool trigger) {
  static constexpr const char* kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static constexpr const char* kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  return (trigger ? kTrigger : kCollision)[static_cast<int>(phase)];
}

/// What one side is told of a solid contact: the other collider, its body and the body's object.
Collision CollisionWith(Collider* other) {
  Collision collision;
  Rigidbody* otherBody = other->attachedRigidbody();
  collision.collider = other;
  collision.rigidbody = otherBody;
  collision.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
  return collision;
}
}  // namespace

void WorldState::DeliverExitTo(const std::vector<Ref<Component>>& receivers, bool trigger, Collider* other) {
  const Collision collision = trigger ? Collision{} : CollisionWith(other);
  const char* hook = HookName(ContactPhase::Exit, trigger);
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    if (!c || !Receives(c)) continue;
    Guarded([&] { CallHook(c, ContactPhase::Exit, trigger, other, collision); }, [&] { return DescribeCall(c, hook); });
  }
}

void WorldState::DeliverSide(ContactPhase phase, bool trigger, Collider* self, Collider* other, GameObject* bodyObject,
                             const ContactEvent* liveRecord, std::vector<Ref<Component>>* called) {
  const char* hook = HookName(phase, trigger);
  Collision collision;
  bool collisionMade = trigger;
  for (GameObject* target : {self->gameObject(), bodyObject}) {
    if (!target) continue;
    // By index: a callback may add components (existing ones stay where they are until the frame
    // ends). Only components whose type has a contact hook are looked at.
    for (size_t i = 1; i < target->components().size(); ++i) {
      Component* c = target->components()[i].get();
      if (!(c->hookMask() & kHookContacts) || !Receives(c)) continue;
      if (liveRecord && !RecordLive(liveRecord->slot, liveRecord->generation)) return;
      if (!collisionMade) {
        collision = CollisionWith(other);
        collisionMade = true;
      }
      if (called) called->push_back(Ref<Component>(c));
      Guarded([&] { CallHook(c, phase, trigger, other, collision); }, [&] { return DescribeCall(c, hook); });
    }
  }
}

std::vector<std::string> WorldState::Validate() const {
  std::vector<std::string> faults;
  std::unordered_map<uint32_t, const ColliderEntry*> byId;
  size_t index = 0;
  for (const auto& e : colliders) {
    if (e->slot != index) faults.push_back(fmt::format("collider {} sits at {} but names slot {}", e->id, index, e->slot));
    if (e->world != this) faults.push_back(fmt::format("collider {} names another world", e->id));
    byId[e->id] = e.get();
    ++index;
  }
  size_t live = 0;
  for (size_t slot = 0; slot < records.size(); ++slot) {
    const ContactRecord& r = records[slot];
    if (!r.live) continue;
    ++live;
    if (!r.a || !r.b) {
      faults.push_back(fmt::format("live record {} lacks a side", slot));
      continue;
    }
    if (r.a->id >= r.b->id) faults.push_back(fmt::format("record {}: sides {} and {} out of order", slot, r.a->id, r.b->id));
    const uint32_t* found = recordByKey.Find(PairKey(r.a->id, r.b->id));
    if (!found || *found != slot) faults.push_back(fmt::format("record {} of pair {}-{} is not found under its pair", slot, r.a->id, r.b->id));
    for (const ColliderEntry* side : {r.a, r.b}) {
      auto it = byId.find(side->id);
      if (it == byId.end() || it->second != side)
        faults.push_back(fmt::format("record {} names collider {} that is not in the world", slot, side->id));
    }
    const uint32_t aId = r.a->id, bId = r.b->id;
    if (std::count(r.a->partners.begin(), r.a->partners.end(), bId) != 1 ||
        std::count(r.b->partners.begin(), r.b->partners.end(), aId) != 1)
      faults.push_back(fmt::format("record {}: colliders {} and {} do not list each other once", slot, aId, bId));
  }
  if (live != recordByKey.size())
    faults.push_back(fmt::format("{} live records but {} pairs", live, recordByKey.size()));
  for (const auto& e : colliders) {
    for (uint32_t other : e->partners) {
      const uint32_t* found = recordByKey.Find(PairKey(e->id, other));
      if (!found || *found >= records.size() || !records[*found].live)
        faults.push_back(fmt::format("collider {} lists partner {} without a live record", e->id, other));
    }
  }
  for (uint32_t slot : freeRecords) {
    if (slot >= records.size() || records[slot].live) faults.push_back(fmt::format("free record {} is live", slot));
  }
  return faults;
}


}  // namespace physics_detail

// ---- the public face ----

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<physics_detail::WorldState>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float deltaTime) { state_->Step(deltaTime); }
void PhysicsWorld::DeliverContacts() { state_->Deliver(); }

Vector3 PhysicsWorld::gravity() const { return state_->gravity; }
void PhysicsWorld::SetGravity(Vector3 gravity) { state_->SetGravity(gravity); }

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
    Log::Error("IgnoreLayerCollision: layers must lie in 0..31 (got {} and {})", layer1, layer2);
    return;
  }
  auto set = [&](int a, int b) {
    uint32_t bit = 1u << static_cast<unsigned>(b);
    auto& mask = state_->layerMask[static_cast<size_t>(a)];
    mask = ignore ? (mask & ~bit) : (mask | bit);
  };
  set(layer1, layer2);
  set(layer2, layer1);
  state_->layersChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) return false;
  return ((state_->layerMask[static_cast<size_t>(layer1)] >> static_cast<unsigned>(layer2)) & 1u) == 0;
}

size_t PhysicsWorld::colliderCount() const { return state_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return state_->bodies.size(); }
size_t PhysicsWorld::contactCount() const { return state_->recordByKey.size(); }

PhysicsWorld::Settings PhysicsWorld::settings() const {
  return {state_->sleepDelay, state_->world.getSolverInfo().m_numIterations, state_->world.touchingIslands()};
}

void PhysicsWorld::SetSettings(const Settings& settings) {
  state_->sleepDelay = settings.sleepDelay;
  gDeactivationTime = settings.sleepDelay;  // Bullet's, for every world: the newest world's applies
  state_->world.getSolverInfo().m_numIterations = settings.solverIterations;
  state_->world.UseTouchingIslands(settings.touchingIslands);
}

std::vector<std::string> PhysicsWorld::Validate() const { return state_->Validate(); }

}  // namespace engine
