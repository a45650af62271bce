#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

/// Position, rotation and scale of a game object, and its place in the hierarchy.
///
/// Local values are stored; world values are derived through the parents and cached until
/// something above changes. Euler angles are degrees in [0, 360), order Z, X, Y (see Quaternion).
/// World scale (lossyScale) is the product of the local scales, exact without rotated non-uniform
/// scale in the chain.
class Transform : public Component {
 public:
  Transform() = default;
  std::string_view TypeName() const override { return "Transform"; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  /// Set all three local values at once (one invalidation).
  void SetLocalPose(Vector3 position, Quaternion rotation, Vector3 scale);

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  /// A number that grows whenever the world pose may have changed (own values, an ancestor's, or
  /// a new parent). The physics and the navigation agents compare it to see teleports.
  uint64_t worldChangeStamp() const;

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  /// Turn so that forward points at the target.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

  Transform* parent() const { return parent_; }
  /// Move under a new parent (null: the scene root). With worldPositionStays the world pose is kept,
  /// otherwise the local values are. Activation follows the new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  /// A descendant by relative path ("Panel/Button"), active or not; null if none or destroyed.
  Transform* Find(std::string_view path) const;
  /// Changes whenever any object gets a new parent or joins the scene under one (layouts that
  /// depend on the parent chain compare it).
  static uint64_t hierarchyVersion() { return hierarchyVersion_; }

 private:
  friend class Scene;
  friend class GameObject;

  void Invalidate();
  void UpdateWorld() const;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  uint64_t changeStamp_ = 0;  // set from changeCounter_ on every invalidation of this transform
  static inline uint64_t changeCounter_ = 0;
  static inline uint64_t hierarchyVersion_ = 1;
  mutable bool worldDirty_ = true;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace engine
