#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/scene/Time.h"
#include "game/models/GameEnums.h"
#include "game/models/TransferFixture.h"
#include "game/zones/RobotBehavior.h"
#include "game/zones/RobotCtrl.h"
#include "game/zones/RobotManager.h"

namespace game::test {

/// A robot body whose agent is scripted: it stands on the mesh and reaches any new target
/// `travelSeconds` of game time after it was set; `scripted` replaces the whole reading.
class FakeAgentBody : public RobotCtrl {
 public:
  float travelSeconds = 0.5f;
  bool useScripted = false;
  AgentReading scripted;

  AgentReading ReadAgent() const override {
    if (useScripted) return scripted;
    if (currentTarget != lastTarget_) {
      lastTarget_ = currentTarget;
      setAt_ = engine::Time::time();
    }
    AgentReading a{true, true, true, true, false, false, 0.0f, 0.3f, {}};
    if (currentTarget && engine::Time::time() - setAt_ < travelSeconds) {
      // Still on the way: a path, distance left and walking speed.
      a.hasPath = true;
      a.remainingDistance = 5.0f;
      a.velocity = {2.0f, 0.0f, 0.0f};
    }
    return a;
  }

 private:
  mutable engine::Ref<engine::Transform> lastTarget_;
  mutable float setAt_ = 0.0f;
};

/// The transfer fixture's board and zones with a robot point on every zone, the level's robot
/// registry, and robots on the scripted agent. The building states start unbuilt.
class RobotFixture : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    area->robotTarget = Node("collectPoint");
    sale->robotTarget = Node("salePoint");
    processSale->robotTarget = Node("processSalePoint");
    input->robotTarget = Node("inputPoint");
    output->robotTarget = Node("outputPoint");
    manager = Node("RobotManager")->gameObject()->AddComponent<RobotManager>();
  }

  /// A robot with its body and behaviour, not yet started (its first frame registers it).
  RobotBehavior* MakeRobot(int32_t capacity, const std::string& name = "robot") {
    auto* go = Node(name.c_str())->gameObject();
    body = go->AddComponent<FakeAgentBody>();
    body->carryOreParent = Node((name + "Back").c_str());
    body->anim = go->AddComponent<engine::Animator>();
    auto* robot = go->AddComponent<RobotBehavior>();
    body->maxCarryOreCount = capacity;
    return robot;
  }

  void Build(BuildType building, BuildState state) {
    Models().Game().SetBuildingState(static_cast<int32_t>(building), static_cast<int32_t>(state));
  }

  /// Each change of the robot's state and the game time it happened, frame by frame, for `seconds`.
  struct Step {
    RobotState state;
    float time;
  };
  std::vector<Step> Run(const RobotBehavior& robot, double seconds) {
    std::vector<Step> steps;
    RobotState last = robot.CurrentState;
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
      te.Frames(1);
      if (robot.CurrentState != last) {
        last = robot.CurrentState;
        steps.push_back({last, engine::Time::time()});
      }
    }
    return steps;
  }

  /// Frames until the robot is in `state`, at most `seconds`; the game time then, or -1.
  float RunUntil(const RobotBehavior& robot, RobotState state, double seconds = 10.0) {
    const double end = engine::Time::time() + seconds;
    while (robot.CurrentState != state) {
      if (engine::Time::time() >= end) return -1.0f;
      te.Frames(1);
    }
    return engine::Time::time();
  }

  /// Error lines that contain the text.
  size_t ErrorsWith(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : te.Errors())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  RobotManager* manager = nullptr;
  FakeAgentBody* body = nullptr;
};

}  // namespace game::test
