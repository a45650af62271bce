#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "game/world/CameraCtrl.h"

namespace game::test {
namespace {

using engine::Vector3;

const Vector3 kNormalOffset{0, 9, -7};
const Vector3 kTourOffset{0, 5, -2.5f};

class CameraTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    worker->follow = Make("follow", worker->transform())->transform();
    engine::GameObject* go = Make("MainCamera", board->transform());
    lens = go->AddComponent<engine::Camera>();
    lens->SetFieldOfView(30.0f);
    follow = go->AddComponent<engine::FollowCamera>();
    follow->SetFollow(worker->follow.Get());
    follow->SetLookAt(worker->follow.Get());
    follow->SetFollowOffset(kNormalOffset);
    follow->SetDamping({0, 0, 0});
    ctrl = go->AddComponent<CameraCtrl>();
    ctrl->camera = follow;
    AtDepth(-3.0f);
    te.Frames(1);  // the start hooks
  }

  void AtDepth(float z) { worker->transform()->SetPosition({1.0f, 0.0f, z}); }
  /// One frame of exactly `seconds`.
  void Tick(double seconds) { te.engine().Step(seconds); }
  /// Frames of `step` seconds until `seconds` have passed.
  void Run(double seconds, double step = 0.05) {
    for (double t = 0; t < seconds - 1e-9; t += step) Tick(step);
  }
  engine::Transform* Look(const std::string& name, Vector3 at) {
    engine::Transform* t = Make(name, board->transform())->transform();
    t->SetPosition(at);
    return t;
  }

  engine::Camera* lens = nullptr;
  engine::FollowCamera* follow = nullptr;
  CameraCtrl* ctrl = nullptr;
};

TEST_F(CameraTest, StartTakesTheLimitsFromTheTuningTableSetsTheLensAndKeepsTheOffset) {
  EXPECT_EQ(ctrl->FovMin, 46.0f);
  EXPECT_EQ(ctrl->FovMax, 58.0f);
  EXPECT_EQ(ctrl->FovInCar, 60.0f);
  EXPECT_EQ(ctrl->orignFollowOffset, kNormalOffset);
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 52.0f);  // z = -3, set at once
}

TEST_F(CameraTest, FieldOfViewTable) {
  struct Case {
    float z;
    bool inCar;
    float fov;
  };
  const Case cases[] = {{2, false, 46},  {5, false, 46},   {0, false, 48.4f}, {-3, false, 52},
                        {-8, false, 58}, {-10, false, 58}, {-3, true, 60},    {5, true, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z << " " << c.inCar);
    AtDepth(c.z);
    worker->inCar = c.inCar;
    ctrl->UpdateCameraFOV(true);
    EXPECT_FLOAT_EQ(lens->fieldOfView(), c.fov);
  }
}

TEST_F(CameraTest, TheFieldOfViewApproachesItsTargetEveryTenthOfASecond) {
  AtDepth(2.0f);  // target 46 from 52
  Tick(0.0625);
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 52.0f);  // the timer has not reached 0.1 s
  Tick(0.0625);                                 // 0.125 s: one step of 0.0625 x 4 of the difference
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 52.0f - 6.0f * 0.25f);
  Tick(0.0625);
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 50.5f);
  Tick(0.0625);
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 50.5f - 4.5f * 0.25f);
  // Within 0.01 the rest is closed in one step.
  lens->SetFieldOfView(46.009f);
  Tick(0.0625);
  Tick(0.0625);
  EXPECT_EQ(lens->fieldOfView(), 46.0f);
  // In the vehicle the target is the vehicle's field of view wherever the worker is.
  worker->inCar = true;
  Run(8.0);
  EXPECT_EQ(lens->fieldOfView(), 60.0f);  // approached, then closed
}

TEST_F(CameraTest, TheFieldOfViewIsFrozenWhileAFocusRuns) {
  AtDepth(5.0f);
  ctrl->SwitchFollower(Look("Converter", {6, 0, 8}), kTourOffset, false, 1.0f, 65.0f);
  EXPECT_TRUE(ctrl->IsAniming());
  Run(0.9);
  EXPECT_EQ(lens->fieldOfView(), 65.0f);
  Run(1.0);  // back on the worker: set at once
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 46.0f);
}

TEST_F(CameraTest, TwoTargetsThenTheReturn) {
  engine::Transform* a = Look("Sale", {10, 0, 4});
  engine::Transform* b = Look("Office", {-6, 0, 9});
  ctrl->SwitchFollower(a, kTourOffset, false, 1.0f, 65.0f);
  ctrl->SwitchFollower(b, {0, 14, -10}, true, 0.5f, 90.0f);
  EXPECT_EQ(follow->follow(), a);  // the first flight starts at once
  EXPECT_EQ(follow->lookAt(), a);
  EXPECT_EQ(follow->followOffset(), kTourOffset);
  EXPECT_EQ(follow->damping(), Vector3(0.5f, 0.5f, 0.5f));
  Run(0.95);
  EXPECT_EQ(follow->follow(), a);
  Run(0.1);  // 1.05 s: the second, its blend under way
  EXPECT_EQ(follow->follow(), b);
  EXPECT_EQ(lens->fieldOfView(), 90.0f);
  EXPECT_GT(follow->followOffset().y, kTourOffset.y);
  EXPECT_LT(follow->followOffset().y, 14.0f);
  // Held 0.5 s but the blend runs its full 0.6 s; the return starts right after it.
  Run(0.5);  // 1.55 s
  EXPECT_EQ(follow->follow(), b);
  Run(0.15);  // 1.7 s
  EXPECT_EQ(follow->follow(), worker->follow.Get());
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 52.0f);
  EXPECT_TRUE(ctrl->IsAniming());
  // The offset blends back over 0.6 s, then 0.5 s of rest with the damping still on.
  Run(0.8);  // 2.5 s
  EXPECT_EQ(follow->followOffset(), kNormalOffset);
  EXPECT_TRUE(ctrl->IsAniming());
  EXPECT_EQ(follow->damping(), Vector3(0.5f, 0.5f, 0.5f));
  Run(0.35);  // 2.85 s
  EXPECT_FALSE(ctrl->IsAniming());
  EXPECT_EQ(follow->damping(), Vector3(0, 0, 0));
  EXPECT_TRUE(ctrl->targetQueue.empty());
}

TEST_F(CameraTest, ADestroyedTargetIsSkippedWithoutAWait) {
  engine::Transform* first = Look("First", {3, 0, 3});
  engine::Transform* gone = Look("Gone", {4, 0, 4});
  engine::Transform* last = Look("Last", {5, 0, 5});
  ctrl->SwitchFollower(first, kTourOffset, false, 0.5f, 65.0f);
  ctrl->SwitchFollower(gone, kTourOffset, false, 3.0f, 65.0f);
  ctrl->SwitchFollower(last, kTourOffset, false, 0.5f, 70.0f);
  te.scene().Destroy(gone->gameObject());
  Run(0.6);
  EXPECT_EQ(follow->follow(), last);
  EXPECT_EQ(lens->fieldOfView(), 70.0f);
  // A target that goes during its hold keeps the hold.
  te.scene().Destroy(last->gameObject());
  Run(0.3);
  EXPECT_TRUE(ctrl->IsAniming());
  EXPECT_NE(follow->follow(), worker->follow.Get());
  Run(0.2);
  EXPECT_EQ(follow->follow(), worker->follow.Get());
}

TEST_F(CameraTest, AnEntryQueuedDuringTheReturnIsShown) {
  engine::Transform* a = Look("Sale", {10, 0, 4});
  engine::Transform* late = Look("Robot", {2, 0, 12});
  ctrl->SwitchFollower(a, kTourOffset, false, 0.5f, 65.0f);
  Run(0.6);
  ASSERT_EQ(follow->follow(), worker->follow.Get());  // returning
  ctrl->SwitchFollower(late, kTourOffset, false, 1.0f, 65.0f);
  EXPECT_EQ(follow->follow(), worker->follow.Get());  // the running routine takes it after its rest
  bool alwaysAniming = true;
  engine::Transform* seen = nullptr;
  for (int k = 0; k < 30; ++k) {
    Tick(0.05);
    alwaysAniming = alwaysAniming && ctrl->IsAniming();
    if (follow->follow() == late) seen = late;
  }
  EXPECT_EQ(seen, late);
  EXPECT_TRUE(alwaysAniming);
  Run(3.0);
  EXPECT_FALSE(ctrl->IsAniming());
  EXPECT_EQ(follow->follow(), worker->follow.Get());
}

TEST_F(CameraTest, NothingIsQueuedWithoutATargetOrACamera) {
  ctrl->SwitchFollower(nullptr, kTourOffset, false, 1.0f, 65.0f);
  EXPECT_FALSE(ctrl->IsAniming());
  EXPECT_TRUE(ctrl->targetQueue.empty());
  ctrl->camera.Reset();
  ctrl->SwitchFollower(Look("Sale", {1, 0, 1}), kTourOffset, false, 1.0f, 65.0f);
  EXPECT_FALSE(ctrl->IsAniming());
  ctrl->UpdateCameraFOV(true);  // nothing to steer
  EXPECT_FLOAT_EQ(lens->fieldOfView(), 52.0f);
}

}  // namespace
}  // namespace game::test
