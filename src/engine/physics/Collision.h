#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// A solid contact as one side sees it (OnCollisionEnter/Stay/Exit). It holds handles, so it may
/// be kept: once the other party is destroyed its fields read as empty.
struct Collision {
  /// The other collider.
  Ref<Collider> collider;
  /// The body the other collider moves with; empty for a static collider.
  Ref<Rigidbody> rigidbody;
  /// The other body's object, or the other collider's object when it has no body.
  Ref<GameObject> gameObject;

  /// The tag of gameObject; "Untagged" once it is gone.
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const { return this->tag() == tag; }
  /// The transform of gameObject; null once it is gone.
  Transform* transform() const;
};

}  // namespace engine
