#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

class Camera;

/// Keeps its object (the camera) at a follow target plus a world-space offset and turns it to look
/// at a look-at target, after the frame's other LateUpdates have moved them.
///
/// Damping is per axis, in seconds: the time the camera takes to cover most (99 %) of the way to
/// where it should be on that axis; 0 jumps there at once. The lens field of view is that of the
/// Camera on the same object.
class FollowCamera : public Component {
 public:
  static void RegisterFields(FieldRegistry<FollowCamera>& f);

  void LateUpdate() override;

  Transform* follow() const { return follow_.Get(); }
  void SetFollow(Transform* t) { follow_ = Ref<Transform>(t); }
  Transform* lookAt() const { return lookAt_.Get(); }
  void SetLookAt(Transform* t) { lookAt_ = Ref<Transform>(t); }
  Vector3 followOffset() const { return followOffset_; }
  void SetFollowOffset(Vector3 o) { followOffset_ = o; }
  Vector3 damping() const { return damping_; }
  void SetDamping(Vector3 d) { damping_ = d; }

  /// The lens of the Camera on the same object (60 without one).
  float fieldOfView() const;
  void SetFieldOfView(float degrees);

  /// Move straight to the pose the targets ask for, ignoring damping (after a teleport).
  void Snap() { Step(-1.0f); }
  /// One step of `seconds` (what LateUpdate does with the frame time).
  void Step(float seconds);

 private:
  Ref<Transform> follow_;
  Ref<Transform> lookAt_;
  Vector3 followOffset_{0, 5, -5};
  Vector3 damping_{1, 1, 1};
};

}  // namespace engine
