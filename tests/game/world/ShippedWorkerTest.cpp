#include <gtest/gtest.h>

#include <memory>

#include "../support/ScriptedStick.h"
#include "LevelFixture.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "game/world/CameraCtrl.h"
#include "game/world/PlayerCtrl.h"

namespace game::test {
namespace {

using engine::Vector3;

/// The shipped site with the HUD's stick in a scripted hand; the level board hands it to the worker.
class ShippedWorkerTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    board = Build();
    ASSERT_NE(board, nullptr);
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    worker = board->PlayerCtrl.Get();
    rig = board->CameraCtrl.Get();
    ASSERT_TRUE(worker && rig && rig->camera);
    lens = rig->camera->GetComponent<engine::Camera>();
    te.Frames(1);
  }
  void TearDown() override {
    stick.reset();
    LevelTest::TearDown();
  }
  Vector3 Where() const { return worker->transform()->position(); }
  float Fov() const { return lens->fieldOfView(); }

  GameBoard* board = nullptr;
  std::unique_ptr<ScriptedStick> stick;
  PlayerCtrl* worker = nullptr;
  CameraCtrl* rig = nullptr;
  engine::Camera* lens = nullptr;
};

TEST_F(ShippedWorkerTest, TheStickWalksTheWorkerFromItsBirthPointIntoTheConverterAndItStops) {
  const Vector3 birth = At("playerBirth")->position();
  EXPECT_LT(Vector3::Distance(Where(), birth), 0.01f);
  // Set at once at start: the birth point lies between the two depths of the field-of-view ramp.
  EXPECT_FLOAT_EQ(Fov(), rig->FovMin + (rig->FovPosZMax - birth.z) / (rig->FovPosZMax - rig->FovPosZMin) *
                                           (rig->FovMax - rig->FovMin));
  const float startFov = Fov();

  // Down the screen to the converter's row, then left into the east face of its body.
  const engine::Transform* body = At("Ground/Obstacles/ConverterBody");
  stick->Set({0.0f, -1.0f});
  te.Frames(1);
  EXPECT_EQ(worker->currentAnimState, PlayerAnimState::Walk);
  te.Frames(1);
  EXPECT_EQ(worker->currentAnimState, PlayerAnimState::Run);  // full deflection: running from the next frame
  EXPECT_TRUE(worker->anim->GetBool("run"));
  EXPECT_FALSE(worker->anim->GetBool("walk"));
  for (int k = 0; k < 600 && Where().z > body->position().z; ++k) te.Frames(1);
  EXPECT_NEAR(Where().z, body->position().z, 0.2f);
  stick->Set({-1.0f, 0.0f});
  te.Seconds(3.0);
  const float faceX = body->position().x + 1.1f;  // its east face
  const Vector3 stopped = Where();
  EXPECT_NEAR(stopped.x, faceX + 0.35f, 0.1f) << "stopped by the wall, the capsule's radius away";
  te.Seconds(1.0);
  EXPECT_LT(Vector3::Distance(Where(), stopped), 0.05f) << "pressed against the wall, it stays";

  // The field of view has come to the front of the level's ramp.
  EXPECT_GT(Fov(), startFov);
  te.Seconds(8.0);
  EXPECT_NEAR(Fov(), rig->FovMax, 0.01f);

  stick->Set({0.0f, 0.0f});
  te.Frames(2);
  EXPECT_EQ(worker->currentAnimState, PlayerAnimState::Idle);
  EXPECT_LT(worker->GetLinearVelocity().Magnitude(), 0.1f);
}

TEST_F(ShippedWorkerTest, AFlightOntoABuildingLookReturnsToTheWorker) {
  engine::Transform* look = At("Buildings/BuildProcess");
  engine::FollowCamera* cam = rig->camera.Get();
  const Vector3 offset = cam->followOffset();
  rig->SwitchFollower(look, {0, 5, -2.5f}, false, 2.0f, 65.0f);
  te.Seconds(1.9);
  EXPECT_EQ(cam->follow(), look);
  EXPECT_EQ(Fov(), 65.0f);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), look->position() + Vector3(0, 5, -2.5f)), 1.0f);
  te.Seconds(2.0);
  EXPECT_FALSE(rig->IsAniming());
  EXPECT_EQ(cam->follow(), worker->follow.Get());
  EXPECT_EQ(cam->followOffset(), offset);
  te.Seconds(1.0);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), worker->follow->position() + offset), 0.05f);
}

}  // namespace
}  // namespace game::test
