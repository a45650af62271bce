#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

/// A generation-checked handle to a game object or component.
///
/// A handle to a destroyed object reads as empty (Get() is null, the handle is false and compares
/// equal to nullptr) from the moment Destroy is called, never as a dangling pointer. Reaching
/// through an empty handle with -> or * throws NullReferenceError. Keep a Ref for anything held
/// across a frame, in a list, in a callback or across an await; raw pointers live only inside one call.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): a handle is nullable like a pointer
  Ref(T* object) : id_(object ? object->Id() : ObjectId{}) {}  // NOLINT(google-explicit-constructor)
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : id_(other.Get() ? other.Id() : ObjectId{}) {}  // NOLINT

  /// The object, or null once it is destroyed.
  T* Get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
  /// The object; throws NullReferenceError when it is gone.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }

  /// Same handle identity (two handles to one destroyed object still compare equal).
  bool operator==(const Ref& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* object) const { return Get() == object && (object != nullptr || !Get()); }

  /// The handle as another type when the object is one (dynamic check), else empty.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p) throw NullReferenceError(std::string("empty handle to ") + typeid(T).name());
    return p;
  }

  ObjectId id_;
};

}  // namespace engine

template <typename T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept {
    auto id = r.Id();
    return std::hash<uint64_t>()((static_cast<uint64_t>(id.generation) << 32) | id.index);
  }
};
