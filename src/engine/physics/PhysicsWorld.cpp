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

WorldState::WorldState() : dispatcher(&config, this), world(&dispatcher, &broadphase, &solver, &config) {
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
