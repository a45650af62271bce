#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldValue.h"

namespace engine {

/// Reads and writes one field of a component through its member pointer, in the stored form.
class FieldAccessor {
 public:
  virtual ~FieldAccessor() = default;
  /// Write the value; references resolve through refs (null: every reference reads empty).
  virtual void Set(Component& component, const FieldValue& value, const RefResolver* refs) const = 0;
  /// Read the value; references go through refs (null: a live target is kept as an external id).
  virtual FieldValue Get(const Component& component, RefCapturer* refs) const = 0;
};

/// One registered field of a component type.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int32;
  /// The member is a std::vector of the kind.
  bool list = false;
  /// Position in the type's field list; templates apply fields in this order.
  size_t index = 0;
  /// Integer and enum kinds: the range a template value must lie in.
  int64_t minInt = 0;
  int64_t maxInt = 0;
  /// Component references: the wanted component type, and a check that a component is one.
  const std::type_info* refType = nullptr;
  bool (*accepts)(const Component*) = nullptr;
  std::shared_ptr<const FieldAccessor> accessor;

  /// The kind as a message names it: "float", "list of int32", "reference to Spinner".
  std::string TypeDescription() const;
};

namespace detail {

template <typename V>
struct FieldElement {
  static constexpr bool supported = false;
};

/// Element types stored as themselves.
template <typename V, FieldKind K>
struct PlainFieldElement {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = K;
  using Stored = V;
  static Stored Store(const V& v, RefCapturer*) { return v; }
  static V Load(const Stored& s, const RefResolver*) { return s; }
};

template <>
struct FieldElement<int32_t> : PlainFieldElement<int32_t, FieldKind::Int32> {};
template <>
struct FieldElement<float> : PlainFieldElement<float, FieldKind::Float> {};
template <>
struct FieldElement<double> : PlainFieldElement<double, FieldKind::Double> {};
template <>
struct FieldElement<bool> : PlainFieldElement<bool, FieldKind::Bool> {};
template <>
struct FieldElement<std::string> : PlainFieldElement<std::string, FieldKind::String> {};
template <>
struct FieldElement<Vector2> : PlainFieldElement<Vector2, FieldKind::Vector2> {};
template <>
struct FieldElement<Vector3> : PlainFieldElement<Vector3, FieldKind::Vector3> {};
template <>
struct FieldElement<Color> : PlainFieldElement<Color, FieldKind::Color> {};

/// 64-bit integers (int64_t, long long).
template <typename V>
  requires(std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 8)
struct FieldElement<V> {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = FieldKind::Int64;
  using Stored = int64_t;
  static Stored Store(const V& v, RefCapturer*) { return static_cast<int64_t>(v); }
  static V Load(const Stored& s, const RefResolver*) { return static_cast<V>(s); }
};

/// Enums of any underlying type, by number.
template <typename V>
  requires std::is_enum_v<V>
struct FieldElement<V> {
  using Underlying = std::underlying_type_t<V>;
  static constexpr bool supported = true;
  static constexpr FieldKind kind = FieldKind::Enum;
  using Stored = int64_t;
  static Stored Store(const V& v, RefCapturer*) { return static_cast<int64_t>(static_cast<Underlying>(v)); }
  static V Load(const Stored& s, const RefResolver*) { return static_cast<V>(static_cast<Underlying>(s)); }
};

template <typename T>
constexpr FieldKind RefKindOf() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return FieldKind::ObjectRef;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return FieldKind::TransformRef;
  } else {
    return FieldKind::ComponentRef;
  }
}

/// Ref<GameObject>, Ref<Transform> and Ref<AnyComponent>.
template <typename T>
  requires(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>)
struct FieldElement<Ref<T>> {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = RefKindOf<T>();
  using Stored = RefValue;
  static Stored Store(const Ref<T>& r, RefCapturer* refs) {
    const T* target = r.Get();
    if (!target) return RefValue{};
    if (!refs) return RefValue{-1, -1, target->Id()};
    return refs->Capture(target, kind);
  }
  static Ref<T> Load(const Stored& s, const RefResolver* refs) {
    Object* target = refs ? refs->Resolve(s, kind) : nullptr;
    return Ref<T>(dynamic_cast<T*>(target));
  }
};

/// A field type: an element type or a std::vector of one.
template <typename V>
struct FieldTraits {
  using ElementType = V;
  using Element = FieldElement<V>;
  static constexpr bool supported = Element::supported;
  static constexpr bool list = false;
};

template <typename E>
struct FieldTraits<std::vector<E>> {
  using ElementType = E;
  using Element = FieldElement<E>;
  static constexpr bool supported = Element::supported;
  static constexpr bool list = true;
};

template <typename T, typename C, typename V>
class MemberAccessor final : public FieldAccessor {
 public:
  explicit MemberAccessor(V C::*member) : member_(member) {}

  void Set(Component& component, const FieldValue& value, const RefResolver* refs) const override {
    V& field = static_cast<T&>(component).*member_;
    if constexpr (Traits::list) {
      using E = typename V::value_type;
      const auto& stored = std::get<std::vector<Stored>>(value);
      if constexpr (std::is_same_v<E, Stored>) {
        field = stored;
      } else {
        V out;
        out.reserve(stored.size());
        for (const auto& s : stored) out.push_back(Element::Load(s, refs));
        field = std::move(out);
      }
    } else if constexpr (std::is_same_v<V, Stored>) {
      field = std::get<Stored>(value);
    } else {
      field = Element::Load(std::get<Stored>(value), refs);
    }
  }

  FieldValue Get(const Component& component, RefCapturer* refs) const override {
    const V& field = static_cast<const T&>(component).*member_;
    if constexpr (Traits::list) {
      using E = typename V::value_type;
      if constexpr (std::is_same_v<E, Stored>) {
        return FieldValue(std::in_place_type<std::vector<Stored>>, field);
      } else {
        std::vector<Stored> out;
        out.reserve(field.size());
        for (const auto& e : field) out.push_back(Element::Store(e, refs));
        return FieldValue(std::in_place_type<std::vector<Stored>>, std::move(out));
      }
    } else {
      return FieldValue(std::in_place_type<Stored>, Element::Store(field, refs));
    }
  }

 private:
  using Traits = FieldTraits<V>;
  using Element = typename Traits::Element;
  using Stored = typename Element::Stored;
  V C::*member_;
};

template <typename V>
constexpr void IntRange(int64_t& lo, int64_t& hi) {
  using Limits = std::numeric_limits<V>;
  lo = static_cast<int64_t>(Limits::min());
  // An unsigned 64-bit underlying type cannot be written past the int64 range.
  hi = static_cast<uint64_t>(Limits::max()) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
           ? std::numeric_limits<int64_t>::max()
           : static_cast<int64_t>(Limits::max());
}

}  // namespace detail

/// The field list of one component type, filled by the type's RegisterFields.
///
///   static void RegisterFields(engine::FieldRegistry<Spinner>& f) {
///     f.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
///   }
///
/// Supported member types: int32_t, int64_t, float, double, bool, std::string, Vector2, Vector3,
/// Color, any enum (by number), Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>, and
/// std::vector of any of these.
template <typename T>
class FieldRegistry {
 public:
  /// Register a data member of T (or of a base of T) under a name.
  template <typename C, typename V>
    requires std::is_base_of_v<C, T>
  FieldRegistry& Field(std::string name, V C::*member) {
    using Traits = detail::FieldTraits<V>;
    static_assert(Traits::supported,
                  "field type not supported by templates: use int32_t, int64_t, float, double, bool, std::string, "
                  "Vector2, Vector3, Color, an enum, Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>, or "
                  "a std::vector of one of these");
    using Element = typename Traits::Element;
    for (const FieldInfo& f : fields_) {
      if (f.name == name) throw std::logic_error("field '" + name + "' registered twice");
    }
    FieldInfo info;
    info.name = std::move(name);
    info.kind = Element::kind;
    info.list = Traits::list;
    info.index = fields_.size();
    using E = typename Traits::ElementType;
    if constexpr (std::is_enum_v<E>) {
      detail::IntRange<std::underlying_type_t<E>>(info.minInt, info.maxInt);
    } else if constexpr (std::is_integral_v<E> && !std::is_same_v<E, bool>) {
      detail::IntRange<E>(info.minInt, info.maxInt);
    }
    if constexpr (Element::kind == FieldKind::ComponentRef) {
      using Target = typename RefTarget<E>::type;
      info.refType = &typeid(Target);
      info.accepts = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
    }
    info.accessor = std::make_shared<detail::MemberAccessor<T, C, V>>(member);
    fields_.push_back(std::move(info));
    return *this;
  }

  const std::vector<FieldInfo>& fields() const { return fields_; }
  std::vector<FieldInfo> TakeFields() { return std::move(fields_); }

 private:
  template <typename R>
  struct RefTarget;
  template <typename U>
  struct RefTarget<Ref<U>> {
    using type = U;
  };

  std::vector<FieldInfo> fields_;
};

}  // namespace engine
