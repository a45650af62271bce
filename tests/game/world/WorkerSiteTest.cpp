#include <gtest/gtest.h>

#include <memory>

#include "../models/RulesFixture.h"
#include "../support/ScriptedStick.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Engine.h"
#include "engine/template/ComponentRegistry.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/StayTriggerComp.h"

namespace game::test {
namespace {

using engine::Vector3;

/// A zone that only fires: the pad the worker walks into.
struct TestPad : StayTriggerComp {
  static void RegisterFields(engine::FieldRegistry<TestPad>& f) { RegisterBaseFields(f); }
};

// A small site: ground, the worker at its birth point, the converter's solid building with a camera
// look, and the follow camera rig.
constexpr const char* kSite = R"({"name": "Site", "children": [
  {"name": "playerBirth", "position": [0, 0, -6]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "Player", "tag": "Player", "position": [3, 0, 9], "components": [
    {"type": "PlayerCtrl", "fields": {"rigidbody": {"ref": "Player"}, "follow": {"ref": "Player/follow"},
      "carryOreParent": {"ref": "Player/carry"}, "eft_walk": {"ref": "Player/eft_walk"}}},
    {"type": "Rigidbody", "fields": {"mass": 1, "freezeRotation": true}},
    {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}],
   "children": [{"name": "follow", "position": [0, 1, 0]}, {"name": "carry", "position": [0, 0.9, -0.45]},
                {"name": "eft_walk"}]},
  {"name": "Converter", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}],
   "children": [{"name": "look", "position": [0, 1, 0]}]},
  {"name": "Pad", "position": [0, 0.5, -2.75], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 1.5]}},
    {"type": "TestPad", "fields": {"triggerStayTime": 0.5, "canTriggerMultipleTimes": false, "ignoreMove": false}}]},
  {"name": "CameraRig", "components": [{"type": "CameraCtrl", "fields": {"camera": {"ref": "CameraRig/Main Camera"}}}],
   "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -13], "components": [
     {"type": "Camera", "fields": {"fieldOfView": 58}},
     {"type": "FollowCamera", "fields": {"follow": {"ref": "Player/follow"}, "lookAt": {"ref": "Player/follow"},
       "followOffset": [0, 9, -7], "damping": [0, 0, 0]}}]}]}
]})";

class WorkerSiteTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    engine::ComponentRegistry::Register<TestPad>("TestPad");
    board = Make("Level")->AddComponent<GameBoard>();
    te.Instantiate(kSite, board->transform());
    worker = &te.Get<PlayerCtrl>("Level/Site/Player");
    rig = &te.Get<CameraCtrl>("Level/Site/CameraRig");
    lens = &te.Get<engine::Camera>("Level/Site/CameraRig/Main Camera");
    follow = &te.Get<engine::FollowCamera>("Level/Site/CameraRig/Main Camera");
    board->PlayerCtrl = worker;
    board->CameraCtrl = rig;
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    game().gameBoard = board;
    // The birth point is the site's; the level board takes it from its own child of that name.
    te.Get("Level/Site/playerBirth").transform()->SetParent(board->transform(), true);
    board->initPlayerPos();
    // What the level board does every frame on foot: the stick as a world direction to the worker.
    walkHook = te.engine().AddPhaseHook(engine::FramePhase::Update, [this] {
      const engine::Vector2 d = stick->joystick()->Direction();
      worker->Move({d.x, 0.0f, d.y});
    });
  }
  void TearDown() override {
    te.engine().RemovePhaseHook(walkHook);
    stick.reset();
    RulesTest::TearDown();
  }
  float Z() const { return worker->transform()->position().z; }
  static float FovAt(float z) { return 46.0f + (2.0f - z) / 10.0f * 12.0f; }

  GameBoard* board = nullptr;
  PlayerCtrl* worker = nullptr;
  CameraCtrl* rig = nullptr;
  engine::Camera* lens = nullptr;
  engine::FollowCamera* follow = nullptr;
  std::unique_ptr<ScriptedStick> stick;
  int walkHook = 0;
};

TEST_F(WorkerSiteTest, TheStickWalksTheWorkerIntoTheBuildingAndTheCameraFollowsItsDepth) {
  te.Frames(1);
  EXPECT_NEAR(Z(), -6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(lens->fieldOfView(), FovAt(-6.0f));  // set at once when the camera starts
  EXPECT_EQ(rig->orignFollowOffset, Vector3(0, 9, -7));

  stick->Set({0.0f, 1.0f});  // straight up the screen: +z
  te.Seconds(0.3);
  const float walked = Z() + 6.0f;
  EXPECT_NEAR(walked / 0.3f, worker->moveSpeed, 0.25f * worker->moveSpeed);
  te.Seconds(3.0);
  // Stopped by the converter's wall (z -2) with the capsule's radius between.
  const float atWall = Z();
  EXPECT_NEAR(atWall, -2.35f, 0.1f);
  EXPECT_NEAR(worker->transform()->position().x, 0.0f, 0.05f);
  te.Seconds(1.0);
  EXPECT_NEAR(Z(), atWall, 0.02f);
  EXPECT_EQ(worker->currentAnimState, PlayerAnimState::Idle);  // no animator on this worker
  // The field of view narrows towards the depth of the wall, a fifteenth of the way every 0.1 s.
  const float early = lens->fieldOfView();
  EXPECT_LT(early, FovAt(-6.0f));
  EXPECT_GT(early, FovAt(atWall));
  te.Seconds(8.0);
  EXPECT_NEAR(lens->fieldOfView(), FovAt(atWall), 0.01f);
  // The camera stands at the follow point plus its offset.
  const Vector3 want = worker->follow->position() + Vector3(0, 9, -7);
  EXPECT_LT(Vector3::Distance(follow->transform()->position(), want), 0.05f);

  // The pad before the wall does not take a worker pushed on by the stick.
  const auto& pad = te.Get<TestPad>("Level/Site/Pad");
  EXPECT_FALSE(pad.IsPlayerInside());
  EXPECT_FALSE(pad.hasTriggered);

  // Let go: the worker stands, the pad's next stay report takes it in, and it fires after its stay.
  stick->Set({0.0f, 0.0f});
  te.Frames(2);
  EXPECT_LT(worker->GetLinearVelocity().Magnitude(), 0.1f);
  EXPECT_TRUE(pad.IsPlayerInside());
  te.Seconds(0.4);
  EXPECT_FALSE(pad.hasTriggered);
  te.Seconds(0.2);
  EXPECT_TRUE(pad.hasTriggered);
}

TEST_F(WorkerSiteTest, AFlightToABuildingReturnsToTheWorker) {
  te.Frames(1);
  engine::Transform* look = te.Get("Level/Site/Converter/look").transform();
  rig->SwitchFollower(look, {0, 5, -2.5f}, false, 1.5f, 65.0f);
  te.Seconds(1.4);
  EXPECT_EQ(follow->follow(), look);
  EXPECT_EQ(lens->fieldOfView(), 65.0f);
  // Damped, the camera has come most of the way to the look.
  EXPECT_LT(Vector3::Distance(follow->transform()->position(), look->position() + Vector3(0, 5, -2.5f)), 0.5f);
  te.Seconds(1.3);  // 2.7 s: back, offset blended home, resting
  EXPECT_EQ(follow->follow(), worker->follow.Get());
  EXPECT_EQ(follow->followOffset(), Vector3(0, 9, -7));
  EXPECT_FLOAT_EQ(lens->fieldOfView(), FovAt(-6.0f));
  te.Seconds(0.5);
  EXPECT_FALSE(rig->IsAniming());
  te.Seconds(1.0);
  const Vector3 want = worker->follow->position() + Vector3(0, 9, -7);
  EXPECT_LT(Vector3::Distance(follow->transform()->position(), want), 0.05f);
}

}  // namespace
}  // namespace game::test
