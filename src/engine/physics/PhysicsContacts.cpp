// The physics world's contacts: records of the pairs that touch, their enters, stays and exits,
// and the check that the records agree.

#include <algorithm>
#include <unordered_map>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldShared.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace physics_detail {

namespace {

bool Receives(const Component* c) {
  return !c->IsDestroyed() && c->isActiveAndEnabled() && c->enabled() && c->gameObject()->activeInHierarchy();
}

void ErasePartner(ColliderEntry* e, uint32_t id) {
  auto it = std::find(e->partners.begin(), e->partners.end(), id);
  if (it != e->partners.end()) {
    *it = e->partners.back();
    e->partners.pop_back();
  }
}

}  // namespace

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
      scratchEnters.push_back(
          {ContactPhase::Enter, trigger, ea->collider, eb->collider, created, records[created].generation});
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
        events.push_back({ContactPhase::Exit, r.trigger, r.a->collider, r.b->collider, 0, 0, r.enteredA, r.enteredB});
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
    if (e->slot != index)
      faults.push_back(fmt::format("collider {} sits at {} but names slot {}", e->id, index, e->slot));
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
    if (r.a->id >= r.b->id)
      faults.push_back(fmt::format("record {}: sides {} and {} out of order", slot, r.a->id, r.b->id));
    const uint32_t* found = recordByKey.Find(PairKey(r.a->id, r.b->id));
    if (!found || *found != slot)
      faults.push_back(fmt::format("record {} of pair {}-{} is not found under its pair", slot, r.a->id, r.b->id));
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
}  // namespace engine
