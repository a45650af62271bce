/*
 * Checks how a robot body turns agent readings, its load and upgrade messages into animation
 * states, tip and glow visibility and movement settings. Most tests build a robot through the
 * fixture, whose body returns a scripted agent reading, so a test fills `scripted` first and then
 * calls the method under test by hand. RobotAgentTest uses a real navigation agent on a small
 * floor instead, and there the state comes out of simulated frames. RobotTemplateTest loads robot
 * templates from disk and checks the references that the other tests wire in code.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RobotFixture.h"
#include "config/ConfigManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/RegisterGameComponents.h"

namespace game::test {
namespace {

using A = PlayerAnimState;
using R = RobotCtrl::AgentReading;

class RobotCtrlTest : public RobotFixture {
 protected:
  /// The four booleans the animator holds now, as "walk run drive carry" flags.
  static std::array<bool, 4> Bools(const engine::Animator& a) {
    return {a.GetBool("walk"), a.GetBool("run"), a.GetBool("drive"), a.GetBool("carry")};
  }
};

TEST_F(RobotCtrlTest, TheFrameAnimationFollowsTheAgentAndTheLoad) {
  struct Case {
    const char* name;
    bool exists, enabled;
    float remaining, speed;
    bool carrying;
    A before, after;
  };
  // The stopping distance is 0.3 in all rows. With 5.0 left at speed 2.0 the robot counts as
  // moving; with 0.2 or exactly 0.3 left it stands, so the limit itself is already a stop. Speed
  // 0.05 also counts as standing, however far the target is. Rows that expect a change start from
  // a different state, so a skipped update cannot pass. The two agentless rows start from Carry
  // although the robot is empty: a recomputation would give Run, so Carry must survive.
  const Case cases[] = {
      {"empty and walking: runs", true, true, 5.0f, 2.0f, false, A::Idle, A::Run},
      {"loaded and walking: walks carrying", true, true, 5.0f, 2.0f, true, A::Idle, A::CarryAndWalk},
      {"loaded, within the stopping distance", true, true, 0.2f, 2.0f, true, A::CarryAndWalk, A::Carry},
      {"empty, barely moving", true, true, 5.0f, 0.05f, false, A::Run, A::Idle},
      {"empty, at the stopping distance", true, true, 0.3f, 2.0f, false, A::Run, A::Idle},
      {"no agent: left as it was", false, false, 5.0f, 2.0f, false, A::Carry, A::Carry},
      {"agent disabled: left as it was", true, false, 5.0f, 2.0f, false, A::Carry, A::Carry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MakeRobot points `body` at a new robot, so nothing carries over from the previous row. No
    // frame runs here; the direct Update call is the one that counts.
    MakeRobot(5, c.name);
    body->useScripted = true;
    // The reading is filled by position. Reordering the bool members of AgentReading would shift
    // these values without a compile error.
    body->scripted = R{c.exists, true, c.enabled, true, false, true, c.remaining, 0.3f, {0.0f, 0.0f, c.speed}};
    body->isCarrying = c.carrying;
    body->currentAnimState = c.before;
    body->Update();
    EXPECT_EQ(body->currentAnimState, c.after);
  }
}

TEST_F(RobotCtrlTest, EachStateWritesItsOwnBooleansOnly) {
  struct Case {
    bool carrying, moving;
    A state;
    std::array<bool, 4> bools;  // walk run drive carry
  };
  // The rows run in order on one robot, so each starts with the flags the row before left behind.
  // Going from Run to CarryAndWalk, for example, has to clear "run" as well as set "walk" and
  // "carry". The last row returns to Run because the check after the loop needs a state other than
  // Idle.
  const Case cases[] = {
      {false, true, A::Run, {false, true, false, false}},   {true, true, A::CarryAndWalk, {true, false, false, true}},
      {true, false, A::Carry, {false, false, false, true}}, {false, false, A::Idle, {false, false, false, false}},
      {false, true, A::Run, {false, true, false, false}},
  };
  MakeRobot(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.state));
    body->isCarrying = c.carrying;
    body->UpdateAnimationState(c.moving);
    EXPECT_EQ(body->currentAnimState, c.state);
    EXPECT_EQ(Bools(*body->anim), c.bools);
  }
  // Without an animator nothing is recorded either.
  body->anim = nullptr;
  // Empty and not moving would give Idle if the state were still computed, so an unchanged Run
  // shows that the call stopped at the missing animator.
  body->UpdateAnimationState(false);
  EXPECT_EQ(body->currentAnimState, A::Run);
}

TEST_F(RobotCtrlTest, CarryingAndStoppingRecomputeTheAnimation) {
  MakeRobot(5);
  body->useScripted = true;
  // 5.0 left against a stopping distance of 0.3, at speed 2.0, reads as moving. Update is not
  // called in this test, so each new state comes from SetCarrying or StopMove itself.
  body->scripted = R{true, true, true, true, false, true, 5.0f, 0.3f, {2.0f, 0.0f, 0.0f}};
  body->SetCarrying(false);
  EXPECT_EQ(body->currentAnimState, A::Run);  // an empty robot that moves
  body->SetCarrying(true);
  EXPECT_EQ(body->currentAnimState, A::CarryAndWalk);
  // The scripted reading still says the robot moves, so Carry shows that StopMove treats it as
  // standing whatever the agent reports.
  body->StopMove();
  EXPECT_EQ(body->currentAnimState, A::Carry);  // a loaded robot that stops
  // Slow agents count as standing when the load changes.
  body->scripted.velocity = {0.05f, 0.0f, 0.0f};
  body->SetCarrying(false);
  EXPECT_EQ(body->currentAnimState, A::Idle);
}

TEST_F(RobotCtrlTest, TheNoOreTipChangesOnlyWithItsState) {
  struct Case {
    const char* name;
    bool before;
    bool show;  // ShowNoOreTip, else HideNoOreTip
    bool after;
  };
  const Case cases[] = {
      {"show a hidden tip", false, true, true},
      {"show a shown tip", true, true, true},
      {"hide a shown tip", true, false, false},
      {"hide a hidden tip", false, false, false},
  };
  MakeRobot(5);
  body->noOreTip = Node("tip")->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tip's visibility is set directly for each row, which keeps the rows independent of their
    // order.
    body->noOreTip->SetActive(c.before);
    if (c.show) {
      body->ShowNoOreTip();
    } else {
      body->HideNoOreTip();
    }
    EXPECT_EQ(body->noOreTip->activeSelf(), c.after);
  }
  // A robot without a tip object must accept both calls and log no error.
  body->noOreTip = nullptr;
  body->ShowNoOreTip();
  body->HideNoOreTip();
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(RobotCtrlTest, TheGlowShowsAndPlaysWithTheBoosterAndHidesAfter) {
  MakeRobot(5);
  auto* glowObject = Node("glow")->gameObject();
  auto* glow = glowObject->AddComponent<engine::ParticleSystem>();
  // Stopped and hidden beforehand, so the two expectations after PlayEftPower can be met by that
  // call alone.
  glow->Stop();
  glowObject->SetActive(false);
  body->eft_power = glow;
  body->PlayEftPower();
  EXPECT_TRUE(glowObject->activeSelf());
  EXPECT_TRUE(glow->isPlaying());
  body->StopEftPower();
  EXPECT_FALSE(glowObject->activeSelf());
  // Without a glow both calls have to return quietly; a null dereference here would end the test
  // run.
  body->eft_power = nullptr;
  body->PlayEftPower();
  body->StopEftPower();
}

TEST_F(RobotCtrlTest, UpgradesReachTheRobotFromItsFirstFrameUntilItGoes) {
  // The two lookups differ in the second argument: 1 selects the speed row and 2 the carrying
  // capacity row.
  const auto* speed = config::ConfigManager::Instance().GetRobotConfig(1, 1, 1);
  const auto* carry = config::ConfigManager::Instance().GetRobotConfig(1, 2, 1);
  ASSERT_TRUE(speed && carry);
  MakeRobot(5);
  // Setting both fields to 99 lets the checks below tell a value written by the message from an
  // untouched one.
  body->moveSpeed = 99.0f;
  body->maxCarryOreCount = 99;
  auto& messages = framework::MessageManager::Instance();
  messages.SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_EQ(body->moveSpeed, 99.0f);  // not listening before its first frame
  te.Frames(1);
  messages.SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_EQ(body->moveSpeed, static_cast<float>(speed->Value));
  EXPECT_EQ(body->maxCarryOreCount, static_cast<int32_t>(carry->Value));
  // The frame after Destroy lets the removal finish before the message goes out. A subscription
  // that outlived the robot would be called at that point.
  te.scene().Destroy(body->gameObject());
  te.Frames(1);
  messages.SendMessage(framework::GameEvent::UPGRADE_ATTR);  // nobody left to call
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

/// A 20 x 20 floor with its navigation mesh, and a robot body with a real agent on it.
class RobotAgentTest : public RobotFixture {
 protected:
  // The floor box is 1 high and centred at y -0.5, so its top lies at y 0, the height of both the
  // robot's start and the target. The agent component is added before the robot and before Init,
  // so it is there when the robot looks for it; nothing here assigns `robot->agent`.
  void SetUp() override {
    RobotFixture::SetUp();
    auto* level = engine::GameObject::Create("Level");
    auto* floor = engine::GameObject::Create("Floor", level->transform());
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    level->AddComponent<engine::NavMeshSurface>();
    auto* go = Node("robot")->gameObject();
    agent = go->AddComponent<engine::NavMeshAgent>();
    robot = go->AddComponent<RobotCtrl>();
    robot->anim = go->AddComponent<engine::Animator>();
    robot->Init(1, {-5.0f, 0.0f, 0.0f});
  }
  engine::NavMeshAgent* agent = nullptr;
  RobotCtrl* robot = nullptr;
};

TEST_F(RobotAgentTest, TargetsReleaseTheAgentAndStopsHoldItStill) {
  ASSERT_EQ(robot->agent.Get(), agent);
  EXPECT_TRUE(agent->isOnNavMesh());
  engine::Transform* point = Node("point");
  point->SetPosition({5.0f, 0.0f, 0.0f});
  // Stopped by hand first, so a released agent afterwards is the work of SetTarget.
  agent->SetIsStopped(true);
  robot->SetTarget(point);
  EXPECT_EQ(robot->currentTarget.Get(), point);
  EXPECT_FALSE(agent->isStopped());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->destination().x, 5.0f, 1e-3f);
  // Half a second gives the agent time to pick up speed and the robot's own updates time to turn
  // that speed into Run.
  te.Seconds(0.5);
  EXPECT_GT(agent->velocity().Magnitude(), 0.1f);
  EXPECT_EQ(robot->currentAnimState, A::Run);

  robot->StopMove();
  EXPECT_TRUE(agent->isStopped());
  EXPECT_EQ(agent->velocity().Magnitude(), 0.0f);
  EXPECT_EQ(robot->currentTarget, nullptr);
  robot->SetCollectAnim(false);
  EXPECT_FALSE(agent->isStopped());
  robot->SetCollectAnim(true);
  EXPECT_TRUE(agent->isStopped());

  // Without an agent only the target changes.
  robot->agent = nullptr;
  // The agent is still held by the SetCollectAnim(true) above. With the robot's reference gone,
  // SetTarget cannot release it, which the last check confirms.
  robot->SetTarget(point);
  EXPECT_EQ(robot->currentTarget.Get(), point);
  EXPECT_TRUE(agent->isStopped());
}

class RobotTemplateTest : public RobotFixture {
 protected:
  void SetUp() override {
    RobotFixture::SetUp();
    // The templates create their components by registered type, so both registrations must come
    // before the first instantiation.
    RegisterGameComponents();
    engine::RegisterRenderComponents();
  }
};

TEST_F(RobotTemplateTest, EveryRobotTemplateCarriesItsBehaviourAnimatorTipGlowAndAgent) {
  for (const char* name : {"Robot1", "Robot2", "Robot3", "Robot4", "SuperRobot"}) {
    SCOPED_TRACE(name);
    engine::GameObject* go =
        te.InstantiateFile(orefield::test::SourcePath(std::string("assets/Robot/") + name + ".template.json"));
    const auto* ctrl = go->GetComponent<RobotCtrl>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_NE(go->GetComponent<RobotBehavior>(), nullptr);
    EXPECT_EQ(ctrl->isSuper, std::string(name) == "SuperRobot");
    EXPECT_EQ(ctrl->anim.Get(), go->GetComponent<engine::Animator>());
    // An assertion, not an expectation, because the distance, radius and acceleration checks below
    // dereference the agent.
    ASSERT_EQ(ctrl->agent.Get(), go->GetComponent<engine::NavMeshAgent>());
    ASSERT_TRUE(ctrl->noOreTip && ctrl->eft_power && ctrl->carryOreParent);
    EXPECT_FALSE(ctrl->noOreTip->activeSelf());
    EXPECT_FALSE(ctrl->eft_power->gameObject()->activeSelf());
    // Close enough to a work point to stand on it, wide enough to pass the converter's corners.
    EXPECT_GT(ctrl->agent->stoppingDistance(), 0.0f);
    EXPECT_LE(ctrl->agent->stoppingDistance(), 0.5f);
    EXPECT_GT(ctrl->agent->radius(), 0.0f);
    EXPECT_LT(ctrl->agent->radius(), 0.5f);
    EXPECT_GT(ctrl->agent->acceleration(), 8.0f);
    te.scene().Destroy(go);
  }
  // One frame after the last Destroy lets the removals run while the fixture is still up.
  te.Frames(1);
}

}  // namespace
}  // namespace game::test
