/*
 * Hands out object ids made of a slot index and a generation, so an old id stops matching once its
 * slot is released.
 */
#include "engine/core/Object.h"

namespace engine {

ObjectId ObjectTable::Acquire(Object* object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  ++live_;
  return {index, slots_[index].generation};
}

void ObjectTable::Release(ObjectId id) {
  if (id.IsNull() || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  // Stops stale and repeated releases: once slot 3 has moved from generation 5 to 6, id {3, 5} no
  // longer matches.
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // Generation 0 is reserved for "no object"; skip it when the counter wraps.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
  --live_;
}

Object::Object() : id_(ObjectTable::Acquire(this)) {}

Object::~Object() { ObjectTable::Release(id_); }

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  ObjectTable::Release(id_);
  // Nulled so that the destructor's Release returns at once.
  id_ = {};
}

}  // namespace engine
