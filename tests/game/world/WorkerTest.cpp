/*
 * Puts a recording worker on the level board and checks its walking, animation flags, carrying,
 * boarding and boosters, along with the messages of the stick helper. The recorder replaces the
 * animator and the footstep sound with plain fields, so tests can read which flags were written
 * and whether the loop plays. Set-up fills the worker's references, then steps one frame for its
 * start and discards the flags written by it. Boosters run through the game's shared buff manager,
 * which tear-down clears while the level still exists.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "../support/ScriptedStick.h"
#include "engine/math/Quaternion.h"
#include "framework/message/GameEvent.h"
#include "game/buff/BuffValues.h"
#include "game/world/JoystickHelper.h"
#include "game/world/PlayerCtrl.h"

namespace game::test {
namespace {

using engine::Vector3;

/// The worker with its animator and footsteps loop recorded.
struct RecordingWorker : PlayerCtrl {
  // Set to false to play a worker without an animator.
  bool hasAnim = true;
  // Each flag write in order, such as "walk=1". Repeated writes stay visible here, while the map
  // below keeps only the last value.
  std::vector<std::string> writes;
  // The transparent comparator lets find take a plain C string without building a std::string.
  std::map<std::string, bool, std::less<>> bools;
  bool footsteps = false;
  // Counts starts, so a test can tell a loop left running from one started again.
  int footstepStarts = 0;

  // A flag that was never written counts as false, so the result is valid before the first update.
  AnimBools Bools() const {
    auto at = [&](const char* n) {
      auto it = bools.find(n);
      return it != bools.end() && it->second;
    };
    return {at("walk"), at("run"), at("drive"), at("carry")};
  }

 protected:
  bool HasAnim() const override { return hasAnim; }
  void SetAnimBool(std::string_view name, bool value) override {
    writes.push_back(std::string(name) + (value ? "=1" : "=0"));
    bools[std::string(name)] = value;
  }
  bool FootstepsPlaying() const override { return footsteps; }
  void PlayFootsteps() override {
    footsteps = true;
    ++footstepStarts;
  }
  void StopFootsteps() override { footsteps = false; }
};

class WorkerTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    engine::GameObject* go = Make("Walker", board->transform());
    body = go->AddComponent<engine::Rigidbody>();
    // Gravity would add a downward speed, and the tests expect a vertical velocity of exactly
    // zero.
    body->SetUseGravity(false);
    walker = go->AddComponent<RecordingWorker>();
    walker->rigidbody = body;
    walker->eft_walk = Make("Dust", go->transform());
    anchor = Make("Carry", go->transform())->transform();
    // Placed before the frame below, because the start remembers this position as the one to
    // return to when the backpack comes off.
    anchor->SetLocalPosition({0, 1.2f, -0.3f});
    walker->carryOreParent = anchor;
    // The level's own worker is replaced on the board, so booster effects reach this one.
    board->PlayerCtrl = walker;
    te.Frames(1);  // the start hook
    // Drops what the start wrote, so tests see only the writes they cause.
    walker->writes.clear();
  }
  void TearDown() override {
    // Ending boosters changes the worker and its objects, so it has to happen before the level is
    // torn down.
    game().buffMgr.Clear(BuffRemoveReason::Dispel);
    stick.reset();
    RulesTest::TearDown();
  }
  // Switching on goes through the normal use of the prop. Switching off clears all running
  // boosters, not just the given type.
  void Buff(PropType type, bool on) {
    if (on) {
      game().UseProp(type);
    } else {
      game().buffMgr.Clear(BuffRemoveReason::Dispel);
    }
  }

  std::unique_ptr<ScriptedStick> stick;
  engine::Rigidbody* body = nullptr;
  RecordingWorker* walker = nullptr;
  engine::Transform* anchor = nullptr;
};

TEST_F(WorkerTest, TheStartHookRemembersTheAnchorAndComputesSpeedAndCapacity) {
  EXPECT_EQ(walker->originOreParentLocalPos, Vector3(0, 1.2f, -0.3f));
  // The walking speed is the table value times this factor. It is optional, so it is asserted
  // before being read.
  const auto walkFactor = TuningValue(8);
  ASSERT_TRUE(walkFactor);
  EXPECT_EQ(walker->moveSpeed, *game().GetPlayerSpeedV() * *walkFactor);
  EXPECT_EQ(walker->maxCarryOreCount, Whole(*game().GetPlayerCapacityV()));
  // "upgrade_attr" recomputes both.
  walker->moveSpeed = 1.0f;
  // Both values are spoiled with 1 first; only a real recomputation can bring back the table
  // results.
  walker->maxCarryOreCount = 1;
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_EQ(walker->moveSpeed, *game().GetPlayerSpeedV() * *walkFactor);
  EXPECT_EQ(walker->maxCarryOreCount, Whole(*game().GetPlayerCapacityV()));
}

TEST_F(WorkerTest, WalkingTable) {
  struct Case {
    float length;
    bool runBefore;
    bool moves;
    bool runAfter;
    PlayerAnimState shown;  // the run flag shows from the next frame
  };
  using S = PlayerAnimState;
  // Below 0.1 the worker stands and the run flag keeps its value. From 0.1 the flag is cleared,
  // from 0.6 it is set. The animation uses the flag from before the move: at 0.6 without running
  // it shows Walk although the flag is now set, and at 0.1 with running it still shows Run.
  const Case cases[] = {
      {0.09f, false, false, false, S::Idle}, {0.09f, true, false, true, S::Idle},  {0.1f, false, true, false, S::Walk},
      {0.1f, true, true, false, S::Run},     {0.59f, false, true, false, S::Walk}, {0.59f, true, true, false, S::Run},
      {0.6f, false, true, true, S::Walk},    {0.6f, true, true, true, S::Run},
  };
  // The vector has length 1 (0.36 + 0.64), so scaling it gives the deflection directly.
  const Vector3 unit{0.6f, 0.0f, 0.8f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.runBefore);
    walker->isRunning = c.runBefore;
    // Starts in the opposite state, so Move has to start or stop the loop itself to pass.
    walker->footsteps = !c.moves;  // each case changes the loop
    // The vertical part of 2 checks that Move replaces the whole velocity and not just the ground
    // plane.
    body->SetVelocity({1, 2, 3});
    walker->Move(unit * c.length);
    const Vector3 want = c.moves ? Vector3(0.6f * walker->moveSpeed, 0, 0.8f * walker->moveSpeed) : Vector3();
    const Vector3 v = walker->GetLinearVelocity();
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, want.z, 1e-4f);
    EXPECT_EQ(walker->isRunning, c.runAfter);
    EXPECT_EQ(walker->footsteps, c.moves);
    EXPECT_EQ(walker->currentAnimState, c.shown);
    walker->Move({});  // stand again for the next case
  }
}

TEST_F(WorkerTest, TheSpeedDoesNotDependOnTheDeflectionAndTheWorkerTurnsTowardsTheStick) {
  // A deflection of 0.15 and a full one must give the same speed, moveSpeed.
  walker->Move({0.15f, 0.0f, 0.0f});
  const float slow = walker->GetLinearVelocity().Magnitude();
  walker->Move({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(walker->GetLinearVelocity().Magnitude(), slow, 1e-5f);
  EXPECT_NEAR(slow, walker->moveSpeed, 1e-5f);
  EXPECT_EQ(walker->footstepStarts, 1);  // started once, while it does not play
  // One frame's turn is dt x 10 of the way from facing +z to facing +x.
  te.Frames(1);
  // The turn happens in the frame step, not in Move: a sixtieth of a second times 10 is a sixth of
  // the 90 degrees, so 15.
  const float turned = engine::Quaternion::Angle(engine::Quaternion::Identity(), body->rotation());
  EXPECT_NEAR(turned, 90.0f * 10.0f / 60.0f, 0.5f);
}

TEST_F(WorkerTest, MoveDoesNothingWithoutAStickOrWhileCollecting) {
  body->SetVelocity({1, 0, 0});
  walker->SetCollectAnim(true);
  EXPECT_EQ(walker->GetLinearVelocity(), Vector3());  // collecting stops the body
  // Set again because collecting has just zeroed it; a Move that is ignored leaves exactly this
  // speed.
  body->SetVelocity({1, 0, 0});
  walker->Move({0, 0, 1});
  EXPECT_EQ(walker->GetLinearVelocity(), Vector3(1, 0, 0));
  walker->SetCollectAnim(false);
  // Collecting has ended by now, so the missing stick is the only reason left for Move to do
  // nothing. Even the zero input does not stop the body.
  board->Joystick.Reset();
  walker->Move({0, 0, 1});
  walker->Move({0, 0, 0});
  EXPECT_EQ(walker->GetLinearVelocity(), Vector3(1, 0, 0));
  EXPECT_TRUE(walker->writes.empty());
  EXPECT_EQ(walker->footstepStarts, 0);
}

TEST_F(WorkerTest, AnimationTable) {
  struct Case {
    bool inCar, moving, carrying, buff, running;
    AnimBools want;  // walk, run, drive, carry
  };
  // Driving overrides everything else. On foot, running replaces walking, and carrying is added to
  // either; the capacity booster has the same effect as a real load.
  const Case cases[] = {
      {false, false, false, false, false, {false, false, false, false}},
      {false, true, false, false, false, {true, false, false, false}},
      {false, true, false, false, true, {false, true, false, false}},
      {false, false, true, false, false, {false, false, false, true}},
      {false, true, true, false, false, {true, false, false, true}},
      {false, true, true, false, true, {false, true, false, true}},
      {false, false, false, true, false, {false, false, false, true}},  // the backpack counts as loaded
      {false, true, false, true, false, {true, false, false, true}},
      {false, true, false, true, true, {false, true, false, true}},
      {true, true, true, true, true, {false, false, true, false}},
      {true, false, false, false, false, {false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inCar << c.moving << c.carrying << c.buff << c.running);
    Buff(PropType::PlayerCapacityUp, c.buff);
    walker->inCar = c.inCar;
    walker->isCarrying = c.carrying;
    walker->isRunning = c.running;
    // An unchanged state writes nothing, so the worker first gets a state that differs from the
    // wanted one: Idle if Drive is wanted, Drive otherwise.
    walker->currentAnimState = PlayerAnimState::Drive == AnimStateOf(c.inCar, c.carrying || c.buff, c.moving, c.running)
                                   ? PlayerAnimState::Idle
                                   : PlayerAnimState::Drive;  // anything else, so the state is written
    walker->writes.clear();
    walker->UpdateAnimationState(c.moving);
    EXPECT_EQ(walker->Bools(), c.want);
    // Four writes are expected, plus one for each flag that ends up true: walking with a load
    // gives 4 + 2 = 6, standing empty-handed gives 4.
    EXPECT_EQ(walker->writes.size(), 4u + c.want.walk + c.want.run + c.want.drive + c.want.carry);
    // The same state again writes nothing.
    walker->writes.clear();
    walker->UpdateAnimationState(c.moving);
    EXPECT_TRUE(walker->writes.empty());
  }
}

TEST_F(WorkerTest, CarryingAndBoardingEndWithTheAnimationUpdate) {
  walker->SetCarrying(true);
  EXPECT_EQ(walker->currentAnimState, PlayerAnimState::Carry);
  // Boarding hides the load only in the animation. The worker remembers that it carries, so
  // leaving the car shows Carry again instead of Idle.
  walker->SetInCar(true);
  EXPECT_EQ(walker->currentAnimState, PlayerAnimState::Drive);
  // In the car the body is kinematic and the walking dust is off; leaving reverses both.
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(walker->eft_walk->activeSelf());
  walker->SetInCar(false);
  EXPECT_EQ(walker->currentAnimState, PlayerAnimState::Carry);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(walker->eft_walk->activeSelf());
  walker->SetCarrying(false);
  EXPECT_EQ(walker->currentAnimState, PlayerAnimState::Idle);
  // Without an animator nothing is written and the state stays.
  walker->hasAnim = false;
  walker->writes.clear();
  // The carrying flag changes, but the shown state stays Idle because there is no animator to take
  // it.
  walker->SetCarrying(true);
  EXPECT_TRUE(walker->writes.empty());
  EXPECT_EQ(walker->currentAnimState, PlayerAnimState::Idle);
}

TEST_F(WorkerTest, TheBackpackIsWornWhileTheCapacityBoosterRuns) {
  // No field is set for the backpack, so the worker has to find it and its "oreParent" child by
  // these names.
  engine::Transform* backpack = Make("model_buff7", walker->transform())->transform();
  backpack->SetLocalPosition({0, 1.0f, -0.6f});
  engine::Transform* rest = Make("oreParent", backpack)->transform();
  rest->SetLocalPosition({0, 0.5f, -0.1f});
  backpack->gameObject()->SetActive(false);
  // Away from the origin local and world positions differ, so comparing world positions below
  // really tests where the anchor went.
  walker->transform()->SetPosition({4, 0, 6});

  Buff(PropType::PlayerCapacityUp, true);
  EXPECT_TRUE(backpack->gameObject()->activeSelf());
  EXPECT_EQ(anchor->position(), rest->position());
  Buff(PropType::PlayerCapacityUp, false);
  EXPECT_FALSE(backpack->gameObject()->activeSelf());
  // Taking the backpack off restores the local position that the start remembered.
  EXPECT_EQ(anchor->localPosition(), Vector3(0, 1.2f, -0.3f));

  // Without the backpack the anchor stays where it is.
  te.scene().Destroy(backpack->gameObject());
  te.Frames(1);
  // Differs from the remembered position, so an unwanted reset at the end of the booster would
  // show.
  anchor->SetLocalPosition({0, 3, 0});
  Buff(PropType::PlayerCapacityUp, true);
  EXPECT_EQ(anchor->localPosition(), Vector3(0, 3, 0));
  Buff(PropType::PlayerCapacityUp, false);
  EXPECT_EQ(anchor->localPosition(), Vector3(0, 3, 0));
}

TEST_F(WorkerTest, TheSpeedBoosterShowsItsObjects) {
  engine::GameObject* wings = Make("wings", walker->transform());
  engine::GameObject* trail = Make("trail", walker->transform());
  walker->buffSpeedUpGos = {wings, trail};
  // The objects were added after the start, so this first update hides them while no booster runs.
  walker->UpdateSpeed();
  EXPECT_FALSE(wings->activeSelf() || trail->activeSelf());
  Buff(PropType::PlayerSpeedUp, true);
  EXPECT_TRUE(wings->activeSelf() && trail->activeSelf());
  Buff(PropType::PlayerSpeedUp, false);
  EXPECT_FALSE(wings->activeSelf() || trail->activeSelf());
}

TEST_F(WorkerTest, TheCapacityBoosterAddsWholeItemsToTheWholeCapacity) {
  // Shift every capacity row so that the worker's value reads 12.9, and give the booster 5 items.
  const double now = *game().GetPlayerCapacityV();
  // Every capacity row moves by the same amount, so the worker's row reads 12.9 whatever its
  // level.
  for (auto& row : config::ConfigManager::Instance().PlayerUpgradeConfig)
    if (row.PlayerAttribute == 2) row.Value += 12.9 - now;
  for (auto& row : config::ConfigManager::Instance().ItemConfig)
    if (row.ItemID == ToInt(PropType::PlayerCapacityUp)) row.Parameters = {5.0};
  // Changing the tables announces nothing, so the capacity has to be recomputed by hand.
  walker->UpdateCarryCount();
  EXPECT_EQ(walker->maxCarryOreCount, 12);
  Buff(PropType::PlayerCapacityUp, true);
  // 12.9 is cut to 12, not rounded to 13, and the booster's 5 makes 17.
  EXPECT_EQ(walker->maxCarryOreCount, 17);
  Buff(PropType::PlayerCapacityUp, false);
  EXPECT_EQ(walker->maxCarryOreCount, 12);
}

TEST_F(WorkerTest, CapacityIsMaxedAtTheCountOfTheStack) {
  walker->maxCarryOreCount = 2;
  EXPECT_FALSE(walker->IsMaxCarry());
  // The new entries are empty references; only their number counts for the limit.
  walker->carryOre.resize(2);
  EXPECT_TRUE(walker->IsMaxCarry());
  walker->carryOre.resize(3);  // more than the capacity after the booster ended
  EXPECT_TRUE(walker->IsMaxCarry());
  walker->ClearCarryOre();
  // ClearCarryOre leaves the entries in the list, so do not rely on it to empty the stack.
  EXPECT_EQ(walker->carryOre.size(), 3u);
}

/// Records the stick helper's messages with their payloads.
struct StickMessages {
  std::vector<std::string> lines;
  // Notes the name, the number of parameters, whether the first holds a value, and whether there
  // is a sender. It reads the first parameter unchecked, so a message needs at least one.
  void On(const framework::MessageBody& body) {
    lines.push_back(body.name + " " + std::to_string(body.param.size()) +
                    (body.param[0].has_value() ? " value" : " empty") + (body.sender ? " sender" : ""));
  }
};

TEST_F(WorkerTest, TheStickHelperAnnouncesItsObject) {
  StickMessages rec;
  auto& bus = framework::MessageManager::Instance();
  bus.RegisterMessage(framework::GameEvent::Enable_Joystick, &rec, &StickMessages::On);
  bus.RegisterMessage(framework::GameEvent::Disable_Joystick, &rec, &StickMessages::On);
  engine::GameObject* child = stick->firstChild();
  auto* helper = child->AddComponent<JoystickHelper>();
  // Cleared after the helper is added, so anything announced while adding it does not count.
  rec.lines.clear();
  EXPECT_EQ(helper->getEnable(), child->activeSelf());
  // Moving the stick shows its child object and releasing it hides the child; the helper reports
  // each change with one empty parameter and no sender.
  stick->Set({0.5f, 0.0f});
  EXPECT_TRUE(helper->getEnable());
  stick->Release();
  EXPECT_FALSE(helper->getEnable());
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Enable_Joystick 1 empty", "Disable_Joystick 1 empty"}));
  // The recorder is a local object on a shared bus, so both listeners must be removed before it
  // goes out of scope.
  bus.RemoveMessageListener(framework::GameEvent::Enable_Joystick, &rec, &StickMessages::On);
  bus.RemoveMessageListener(framework::GameEvent::Disable_Joystick, &rec, &StickMessages::On);
}

}  // namespace
}  // namespace game::test
