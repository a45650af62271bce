#pragma once

#include <deque>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"

namespace game {

/// One focus target of the camera.
struct CameraTargetInfo {
  engine::Ref<engine::Transform> target;
  /// Seconds the target is held, counted from its start.
  float time = 0.0f;
  float fieldOfView = 60.0f;
  engine::Vector3 followOffset;
  /// Blend the follow offset over 0.6 s instead of jumping.
  bool followOffsetAnim = false;
};

/// Steers the level's follow camera: it follows the worker with a field of view that widens
/// towards the front of the level (fixed in the vehicle), and flies to queued focus targets in
/// turn before it returns to the worker.
class CameraCtrl : public engine::Component {
 public:
  engine::Ref<engine::FollowCamera> camera;
  /// The camera's normal follow offset, taken at start.
  engine::Vector3 orignFollowOffset;
  /// Field of view in the vehicle; from tuning parameter 7 at start.
  float FovInCar = 60.0f;
  /// Field of view far up the level (worker z at or above FovPosZMax); tuning parameter 6.
  float FovMin = 46.0f;
  /// Field of view at the front (worker z at or below FovPosZMin); tuning parameter 12.
  float FovMax = 58.0f;
  float FovPosZMin = -8.0f;
  float FovPosZMax = 2.0f;
  /// Approach rate of the field of view, per second.
  float FOVLerpSpeed = 4.0f;
  /// Focus targets still to show, first in first out.
  std::deque<CameraTargetInfo> targetQueue;
  /// Seconds since the last field-of-view update.
  float fovUpdateTimer = 0.0f;

  static void RegisterFields(engine::FieldRegistry<CameraCtrl>& f);

  /// The limits from the tuning parameters, the field of view set, the normal offset taken.
  void Start() override;
  /// Every 0.1 s, unless a focus runs, the field of view moves towards its target.
  void Update() override;

  /// The field of view for driving or for the worker's depth; with `force` at once, otherwise a
  /// step of frame time x FOVLerpSpeed of the difference (closed when within 0.01).
  virtual void UpdateCameraFOV(bool force);
  /// Queue a flight to `target`, held `time` seconds at `fieldOfView` with `followOffset` (blended
  /// when `followOffsetAnim`); the focus routine starts when none runs. Nothing without a camera or
  /// a target.
  void SwitchFollower(engine::Transform* target, engine::Vector3 followOffset, bool followOffsetAnim, float time,
                      float fieldOfView);
  /// True from the first queued flight until 0.5 s after the camera is back on the worker.
  bool IsAniming() const { return focus_.IsRunning(); }

 private:
  engine::Task<> FocusRoutine();
  /// Blend the follow offset from where it is to `to` over 0.6 s, one step per frame, then set it.
  engine::Task<> BlendOffset(engine::Vector3 to);

  engine::Routine focus_;
};

}  // namespace game
