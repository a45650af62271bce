// The physics world's membership: colliders and bodies joining, leaving and parking, and the
// body each collider moves with.

#include <algorithm>
#include <typeinfo>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldShared.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {

namespace {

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

}  // namespace physics_detail
}  // namespace engine
