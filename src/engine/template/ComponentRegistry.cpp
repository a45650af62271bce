/*
 * Holds the process-wide table of component types, indexed by name and by C++ type. Register in
 * the header first calls Existing to settle duplicates, then fills a new entry and hands it to
 * Add; the lookups afterwards only read the two indexes.
 */
#include "engine/template/ComponentRegistry.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/TypeName.h"

namespace engine {
namespace {

struct Registry {
  // Owns the entries; each is a separate allocation, so the pointers in both maps survive growth
  // of the vector.
  std::vector<std::unique_ptr<ComponentType>> types;
  // The transparent comparator lets Find search with a string_view without building a string.
  std::map<std::string, const ComponentType*, std::less<>> byName;
  std::unordered_map<std::type_index, const ComponentType*> byType;
};

Registry& TheRegistry() {
  // Built on the first call, so it exists whenever registration starts.
  static Registry registry;
  return registry;
}

std::string ClassName(const std::type_info& type) { return ShortTypeName(type); }

}  // namespace

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const FieldInfo& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// For a type already registered as "Spinner", the same pair returns its entry, while that type
// under another name, or another type as "Spinner", throws. Null means the pair is free to add.
const ComponentType* ComponentRegistry::Existing(const std::type_info& type, const std::string& name) {
  Registry& r = TheRegistry();
  auto byType = r.byType.find(std::type_index(type));
  auto byName = r.byName.find(name);
  const ComponentType* sameType = byType == r.byType.end() ? nullptr : byType->second;
  const ComponentType* sameName = byName == r.byName.end() ? nullptr : byName->second;
  if (sameType && sameType == sameName) return sameType;
  if (sameType) {
    throw std::logic_error("component type " + ClassName(type) + " is already registered as '" + sameType->name() +
                           "'; it cannot also be '" + name + "'");
  }
  if (sameName) {
    throw std::logic_error("component name '" + name + "' is already taken by " + ClassName(sameName->type()));
  }
  if (name.empty() || name == "Transform") {
    throw std::logic_error("'" + name + "' cannot name a registered component type");
  }
  return nullptr;
}

// Relies on Existing having returned null, because emplace would silently keep an older entry
// under the same key.
const ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
  Registry& r = TheRegistry();
  const ComponentType* t = type.get();
  r.types.push_back(std::move(type));
  r.byName.emplace(t->name(), t);
  r.byType.emplace(std::type_index(t->type()), t);
  Component::SetTypeName(t->type(), t->name());
  return *t;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
  Registry& r = TheRegistry();
  auto it = r.byType.find(std::type_index(type));
  return it == r.byType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) {
  const ComponentType* t = Find(type);
  return t ? t->name() : ClassName(type);
}

// The list is a snapshot: types registered later do not appear in it, but its pointers stay valid.
std::vector<const ComponentType*> ComponentRegistry::Types() {
  std::vector<const ComponentType*> out;
  for (const auto& t : TheRegistry().types) out.push_back(t.get());
  return out;
}

}  // namespace engine
