/*
 * Connects a component to the rest of the engine: coroutines go to the current scheduler with the
 * component as their owner, name, tag and transform are read through its game object, and a
 * changed enabled flag is handed to the scene. Type names sit in one mutex-guarded table that
 * lookup and registration share.
 */
#include "engine/scene/Component.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/async/Scheduler.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() { StopAllRoutines(); }

Routine Component::StartRoutine(Task<> task) {
  Scheduler* s = Scheduler::Current();
  if (!s) throw std::logic_error("StartRoutine: no engine is running");
  hasRoutines_ = true;
  return s->StartRoutine(*this, std::move(task));
}

void Component::StopRoutine(const Routine& routine) {
  if (Scheduler* s = Scheduler::Current()) s->StopRoutine(*this, routine);
}

void Component::StopAllRoutines() {
  // Set by the first StartRoutine and not cleared here, so a component that never started a
  // routine skips the scheduler, in its destructor too.
  if (!hasRoutines_) return;
  if (Scheduler* s = Scheduler::Current()) s->StopAllRoutines(*this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string kEmpty;
  return gameObject_ ? gameObject_->name() : kEmpty;
}

const std::string& Component::tag() const {
  static const std::string kUntagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : kUntagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an object, or once destroyed, only the flag changes.
  if (gameObject_ && !IsDestroyed()) gameObject_->scene()->RefreshComponent(this);
}

namespace {
// Names by dynamic type: registered names, and the demangled fallback computed once per type.
struct TypeNames {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::string> names;
};
TypeNames& Names() {
  static TypeNames names;
  return names;
}
}  // namespace

std::string_view Component::TypeName() const {
  // Fallback for types that do not name themselves: the demangled class name without namespaces.
  TypeNames& t = Names();
  std::lock_guard lock(t.mutex);
  // An existing name is kept; only a new entry gets the demangled one. Map nodes stay put on
  // rehash, so the returned view outlives the lock until SetTypeName assigns this entry again.
  auto [it, inserted] = t.names.try_emplace(std::type_index(typeid(*this)));
  if (inserted) {
    it->second = ShortTypeName(typeid(*this));
  }
  return it->second;
}

void Component::SetTypeName(const std::type_info& type, std::string name) {
  TypeNames& t = Names();
  std::lock_guard lock(t.mutex);
  t.names[std::type_index(type)] = std::move(name);
}

}  // namespace engine
