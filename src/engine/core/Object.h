#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// The identity of a live engine object: a slot index and the slot's generation.
/// Generation 0 never names an object.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

/// The slot table behind every handle. Main thread only.
class ObjectTable {
 public:
  /// The object the id names, or null once it was destroyed.
  static Object* Resolve(ObjectId id) {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  /// Number of objects currently registered (for tests and leak checks).
  static size_t LiveCount() { return live_; }

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static ObjectId Acquire(Object* object);
  static void Release(ObjectId id);

  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
  static inline size_t live_ = 0;
};

/// Thrown when code reaches through a handle whose object is gone.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Base of everything a handle can name: game objects and components.
///
/// An object is registered in the slot table while it lives; once it is destroyed (marked, even
/// before its memory goes at the end of the frame) every handle to it reads as empty.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// The id handles use; null once the object was destroyed.
  ObjectId Id() const { return id_; }
  /// True from the moment Destroy was called on it (or on an ancestor).
  bool IsDestroyed() const { return destroyed_; }

 protected:
  Object();
  /// Drop the object from the slot table: from now on handles to it read as empty.
  void MarkDestroyed();

 private:
  ObjectId id_;
  bool destroyed_ = false;
};

}  // namespace engine
