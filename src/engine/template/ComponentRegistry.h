#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// A component type known to templates: its name, factory, hook mask, fields and a prototype.
class ComponentType {
 public:
  const std::string& name() const { return name_; }
  const std::type_info& type() const { return *type_; }
  /// The per-frame hooks the type overrides (Component::HookMaskOf).
  uint8_t hooks() const { return hooks_; }
  /// A default-made instance, never attached: the source of default field values, and what
  /// reference fields test their wanted type against.
  const Component& prototype() const { return *prototype_; }
  /// Fields in registration order.
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;
  /// A new default-made instance.
  std::unique_ptr<Component> Create() const { return factory_(); }

 private:
  friend class ComponentRegistry;
  std::string name_;
  const std::type_info* type_ = nullptr;
  uint8_t hooks_ = kHookNone;
  std::unique_ptr<Component> (*factory_)() = nullptr;
  std::unique_ptr<Component> prototype_;
  std::vector<FieldInfo> fields_;
};

/// Every component type templates can name. Each type registers once, explicitly, at start-up
/// (no self-registration: a static library drops objects nobody references):
///
///   engine::ComponentRegistry::Register<Spinner>("Spinner");   // fields from Spinner::RegisterFields
///
/// Registration happens on the main thread before templates are parsed; lookups only read and are
/// then safe from any thread. Registering the same type under the same name again is a no-op.
class ComponentRegistry {
 public:
  /// Register T with the fields of its `static void RegisterFields(FieldRegistry<T>&)`, if it has one.
  template <typename T>
  static const ComponentType& Register(std::string name) {
    if constexpr (requires(FieldRegistry<T>& f) { T::RegisterFields(f); }) {
      return Register<T>(std::move(name), &T::RegisterFields);
    } else {
      return Register<T>(std::move(name), nullptr);
    }
  }

  /// Register T with the fields a function describes (null: no fields).
  template <typename T>
  static const ComponentType& Register(std::string name, void (*describeFields)(FieldRegistry<T>&)) {
    static_assert(std::is_base_of_v<Component, T>, "only components register");
    static_assert(!std::is_same_v<T, Transform>, "the Transform is described by the template node itself");
    static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                  "a registered component needs a default constructor");
    if (const ComponentType* existing = Existing(typeid(T), name)) return *existing;
    auto type = std::make_unique<ComponentType>();
    type->name_ = std::move(name);
    type->type_ = &typeid(T);
    type->hooks_ = Component::HookMaskOf<T>();
    type->factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    type->prototype_ = std::make_unique<T>();
    if (describeFields) {
      FieldRegistry<T> fields;
      describeFields(fields);
      type->fields_ = fields.TakeFields();
    }
    return Add(std::move(type));
  }

  /// The type registered under a name, or null.
  static const ComponentType* Find(std::string_view name);
  /// The type registered for a C++ type, or null.
  static const ComponentType* Find(const std::type_info& type);
  template <typename T>
  static const ComponentType* Find() {
    return Find(typeid(T));
  }
  /// The registered type of a component's dynamic type, or null.
  static const ComponentType* Of(const Component& component) { return Find(typeid(component)); }
  /// The registered name of a type, or its class name without namespaces when unregistered.
  static std::string NameOf(const std::type_info& type);
  /// Every registered type, in registration order.
  static std::vector<const ComponentType*> Types();

 private:
  /// The entry already registered for exactly this type and name; throws when only one matches.
  static const ComponentType* Existing(const std::type_info& type, const std::string& name);
  static const ComponentType& Add(std::unique_ptr<ComponentType> type);
};

}  // namespace engine
