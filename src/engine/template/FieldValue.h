#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// What a registered field holds. A list field holds a std::vector of its kind.
enum class FieldKind : uint8_t {
  Int32,
  Int64,
  Float,
  Double,
  Bool,
  String,
  Vector2,
  Vector3,
  Color,
  Enum,          // any enum type, stored as its underlying integer
  ObjectRef,     // Ref<GameObject>
  TransformRef,  // Ref<Transform>
  ComponentRef,  // Ref<SomeComponent>
};

/// The kind's name as messages and tools write it ("float", "Vector3", "component reference").
const char* FieldKindName(FieldKind kind);

/// True for the three reference kinds.
constexpr bool IsReferenceKind(FieldKind kind) {
  return kind == FieldKind::ObjectRef || kind == FieldKind::TransformRef || kind == FieldKind::ComponentRef;
}

/// A reference as a template stores it: the target's place inside the template.
struct RefValue {
  /// Pre-order index of the target object in the template; -1 for an empty handle.
  int32_t node = -1;
  /// Component references: index of the target among all components of the template, in node order.
  int32_t component = -1;
  /// Clones only: an object outside the cloned tree, which the clone keeps pointing at.
  ObjectId external{};

  bool IsNull() const { return node < 0 && external.IsNull(); }
  bool operator==(const RefValue&) const = default;
};

/// A field value in its precompiled form: parsed and checked once, applied by a setter. Enums are
/// stored as int64_t; every other kind as the member's own type (references as RefValue).
using FieldValue = std::variant<int32_t, int64_t, float, double, bool, std::string, Vector2, Vector3, Color, RefValue,
                                std::vector<int32_t>, std::vector<int64_t>, std::vector<float>, std::vector<double>,
                                std::vector<bool>, std::vector<std::string>, std::vector<Vector2>, std::vector<Vector3>,
                                std::vector<Color>, std::vector<RefValue>>;

/// Turns a stored reference into the object it names while a template is instantiated.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The GameObject, Transform or component the reference names; null for an empty one.
  virtual Object* Resolve(const RefValue& ref, FieldKind kind) const = 0;
};

/// Turns a live object into a stored reference while a tree is captured (may throw TemplateError).
class RefCapturer {
 public:
  virtual ~RefCapturer() = default;
  /// The target is never null here.
  virtual RefValue Capture(const Object* target, FieldKind kind) = 0;
};

}  // namespace engine
