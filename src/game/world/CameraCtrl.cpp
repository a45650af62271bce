/*
 * Steers the follow camera in two modes. Normally Update adjusts the field of view about every 0.1
 * seconds from the worker's z position or from being in the car. SwitchFollower queues targets,
 * and one FocusRoutine visits them in order, then hands the camera back to the worker with its
 * original offset. Update stands aside while IsAniming() holds, so the two don't fight over the
 * field of view.
 */
#include "game/world/CameraCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/async/Wait.h"
#include "engine/scene/Time.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/BuffValues.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"

namespace game {
namespace {

constexpr float kFovInterval = 0.1f;
constexpr float kFovSnap = 0.01f;
constexpr float kBlendSeconds = 0.6f;
constexpr float kRestSeconds = 0.5f;
constexpr float kFocusDamping = 0.5f;

const PlayerCtrl* Worker() {
  const GameBoard* board = Models().Game().gameBoard.Get();
  return board ? board->PlayerCtrl.Get() : nullptr;
}

void SetDamping(engine::FollowCamera& cam, float d) { cam.SetDamping({d, d, d}); }

}  // namespace

void CameraCtrl::RegisterFields(engine::FieldRegistry<CameraCtrl>& f) {
  f.Field("camera", &CameraCtrl::camera)
      .Field("FovInCar", &CameraCtrl::FovInCar)
      .Field("FovMin", &CameraCtrl::FovMin)
      .Field("FovMax", &CameraCtrl::FovMax)
      .Field("FovPosZMin", &CameraCtrl::FovPosZMin)
      .Field("FovPosZMax", &CameraCtrl::FovPosZMax)
      .Field("FOVLerpSpeed", &CameraCtrl::FOVLerpSpeed);
}

void CameraCtrl::Start() {
  // A tuning value, where there is one, replaces the field's own value. This must come before the
  // first UpdateCameraFOV, which uses all three.
  if (auto v = TuningValue(6)) FovMin = *v;
  if (auto v = TuningValue(12)) FovMax = *v;
  if (auto v = TuningValue(7)) FovInCar = *v;
  if (!camera) return;
  UpdateCameraFOV(true);
  // Every flight returns to this offset, so it is taken once here, as the camera's resting value.
  orignFollowOffset = camera->followOffset();
}

void CameraCtrl::Update() {
  if (IsAniming()) return;
  fovUpdateTimer += engine::Time::deltaTime();
  if (fovUpdateTimer < kFovInterval) return;
  UpdateCameraFOV(false);
  fovUpdateTimer = 0.0f;
}

void CameraCtrl::UpdateCameraFOV(bool force) {
  engine::FollowCamera* cam = camera.Get();
  if (!cam) return;
  const PlayerCtrl* worker = Worker();
  if (!worker) return;
  float f = FovInCar;
  if (!worker->inCar) {
    const float z = worker->transform()->position().z;
    // The two end cases also protect the division below: if FovPosZMin equals FovPosZMax, one of
    // them always applies.
    if (z >= FovPosZMax) {
      f = FovMin;
    } else if (z <= FovPosZMin) {
      f = FovMax;
    } else {
      // With z limits 0 and 10 and a field of view from 40 to 60, z = 2.5 gives 40 + 7.5 / 10 * 20
      // = 55.
      f = FovMin + (FovPosZMax - z) / (FovPosZMax - FovPosZMin) * (FovMax - FovMin);
    }
  }
  if (force) {
    cam->SetFieldOfView(f);
    return;
  }
  const float c = cam->fieldOfView();
  // Within the snap distance the target is set exactly, as easing by a fraction would only creep
  // towards it.
  if (std::fabs(c - f) > kFovSnap) {
    cam->SetFieldOfView(c + (f - c) * std::clamp(engine::Time::deltaTime() * FOVLerpSpeed, 0.0f, 1.0f));
  } else {
    cam->SetFieldOfView(f);
  }
}

void CameraCtrl::SwitchFollower(engine::Transform* target, engine::Vector3 followOffset, bool followOffsetAnim,
                                float time, float fieldOfView) {
  if (!camera || !target) return;
  targetQueue.push_back({engine::Ref<engine::Transform>(target), time, fieldOfView, followOffset, followOffsetAnim});
  // While a routine is running the target is only queued, and its loop picks it up. A second
  // routine would move the same camera at the same time.
  if (!IsAniming()) focus_ = StartRoutine(FocusRoutine());
}

engine::Task<> CameraCtrl::BlendOffset(engine::Vector3 to) {
  engine::FollowCamera* cam = camera.Get();
  if (!cam) co_return;
  const engine::Vector3 from = cam->followOffset();
  float elapsed = 0.0f;
  while (elapsed < kBlendSeconds) {
    elapsed += engine::Time::deltaTime();
    // The camera is fetched again on each pass, since it may be destroyed between frames.
    if (engine::FollowCamera* c = camera.Get()) {
      c->SetFollowOffset(from + (to - from) * std::clamp(elapsed / kBlendSeconds, 0.0f, 1.0f));
    }
    co_await engine::NextFrame();
  }
  if (engine::FollowCamera* c = camera.Get()) c->SetFollowOffset(to);
}

engine::Task<> CameraCtrl::FocusRoutine() {
  // The follow camera always has a follow offset, so the damping is always set for the flight.
  if (engine::FollowCamera* cam = camera.Get()) SetDamping(*cam, kFocusDamping);
  for (;;) {
    while (!targetQueue.empty()) {
      // Copied out because pop_front destroys the entry, while its values are still needed after
      // the waits below.
      const CameraTargetInfo info = targetQueue.front();
      targetQueue.pop_front();
      engine::Transform* target = info.target.Get();
      engine::FollowCamera* cam = camera.Get();
      if (!target || !cam) continue;  // gone before its turn: no wait
      cam->SetFollow(target);
      cam->SetLookAt(target);
      cam->SetFieldOfView(info.fieldOfView);
      // A zero offset means keep the current one. After an earlier target in the same queue that
      // is the earlier target's offset, as the original returns only once the queue is empty.
      if (info.followOffset.SqrMagnitude() < 1e-10f) {
        co_await engine::Delay(info.time);
      } else if (info.followOffsetAnim) {
        co_await BlendOffset(info.followOffset);
        // The blend counts towards the target's time: 2 seconds means 0.6 of blend and 1.4 of
        // waiting. A time of 0.5 still takes the full 0.6.
        if (info.time - kBlendSeconds > 0.0f) co_await engine::Delay(info.time - kBlendSeconds);
      } else {
        cam->SetFollowOffset(info.followOffset);
        co_await engine::Delay(info.time);
      }
    }
    // Back on the worker.
    if (const PlayerCtrl* worker = Worker(); worker && worker->follow) {
      if (engine::FollowCamera* cam = camera.Get()) {
        cam->SetFollow(worker->follow.Get());
        cam->SetLookAt(worker->follow.Get());
      }
    }
    // Forced, so the flight's field of view is replaced at once instead of being eased away.
    UpdateCameraFOV(true);
    if (engine::FollowCamera* cam = camera.Get()) {
      if (engine::Vector3::Distance(cam->followOffset(), orignFollowOffset) > 0.01f) {
        co_await BlendOffset(orignFollowOffset);
      } else {
        cam->SetFollowOffset(orignFollowOffset);
      }
    }
    co_await engine::Delay(kRestSeconds);
    // A flight queued during the return is flown now rather than left for a later call.
    if (!targetQueue.empty()) continue;
    // Damping is dropped only when the routine ends, so it still softens the way back to the
    // worker and the rest after it.
    if (engine::FollowCamera* cam = camera.Get()) SetDamping(*cam, 0.0f);
    co_return;
  }
}

}  // namespace game
