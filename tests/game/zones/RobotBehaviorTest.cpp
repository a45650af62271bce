/*
 * Follows a robot through its work loop: it picks a task, walks to a collect point, loads, walks
 * to a drop point, unloads and asks for the next task. Most tests fill the ore lists, let the
 * robot start with one frame, then record its state changes with Run() or wait for one with
 * RunUntil(), and compare their times and the resulting lists. Buildings and random draws decide
 * the task, so they are set up before that first frame. The remaining tests call single legs, work
 * steps or the arrival check directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RobotFixture.h"
#include "engine/core/Random.h"

namespace game::test {
namespace {

using S = RobotState;
using T = RobotTaskType;

// Two frames of slack on every timed step.
constexpr float kSlack = 2.5f / 60.0f;

/// Every draw the same: 1 sends collect tasks to the converter, 0 to the sale point.
class FixedDraw : public engine::RandomSource {
 public:
  // Gives 0.25 for draw 0 and 0.75 for anything else, so a choice between two falls in the lower
  // or the upper half of the range every time.
  explicit FixedDraw(int draw) : value_(draw == 0 ? 0.25 : 0.75) {}
  double NextDouble() override { return value_; }

 private:
  double value_;
};

class RobotBehaviorTest : public RobotFixture {
 protected:
  // The random source is shared by the whole process, so the seeded generator is put back and a
  // fixed draw does not reach later tests.
  void TearDown() override {
    engine::Random::InitState(0);
    RobotFixture::TearDown();
  }
  void Draw(int draw) { engine::Random::SetSource(std::make_shared<FixedDraw>(draw)); }

  /// The steps of a run, as states with the time since the step before (the first since `from`).
  struct Expected {
    S state;
    float after;
  };
  // Each time is measured from the step before, so small delays do not add up over a run. Extra
  // steps beyond the expected ones are accepted; a test that allows none checks the size itself.
  static void ExpectSteps(const std::vector<Step>& steps, float from, const std::vector<Expected>& expected) {
    // A failed assertion leaves only this helper, not the test that called it; it keeps the loop
    // from reading past the end of steps.
    ASSERT_GE(steps.size(), expected.size());
    float last = from;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_EQ(steps[i].state, expected[i].state);
      EXPECT_NEAR(steps[i].time - last, expected[i].after, kSlack);
      last = steps[i].time;
    }
  }
};

TEST_F(RobotBehaviorTest, CollectToSaleWalksPicksUpSellsAndAsksAgain) {
  auto& g = Models().Game();
  // Eight items against a load of five: the robot takes from the top of the pile, so ids 1, 2 and
  // 3 remain.
  Fill(g.collectAreaOres, 8, 1, OreType::Iron, OreType::IronProcess);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);  // starts: registered, first task
  const float t0 = engine::Time::time();
  EXPECT_EQ(robot->currentTask, T::CollectToSale);
  EXPECT_EQ(robot->CurrentState, S::MovingToCollect);
  EXPECT_EQ(body->currentTarget.Get(), area->robotTarget.Get());
  EXPECT_EQ(robot->targetCollectPoint.Get(), area->robotTarget.Get());
  EXPECT_EQ(robot->targetDropPoint.Get(), sale->robotTarget.Get());

  // The four steps take 0.5 + 1.0 + 0.5 + 1.0 = 3 s, and the extra 0.2 s is too short for the next
  // walk to end.
  const auto steps = Run(*robot, 3.2);
  ExpectSteps(steps, t0,
              {{S::Collecting, 0.5f}, {S::MovingToDrop, 1.0f}, {S::Dropping, 0.5f}, {S::MovingToCollect, 1.0f}});
  EXPECT_EQ(Ids(g.collectAreaOres), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g.onSaleRemainOres.size(), 5u);  // no truck parked: the waiting pile
  EXPECT_TRUE(body->carryOre.empty());
  EXPECT_FALSE(body->isCarrying);
  EXPECT_EQ(robot->currentTask, T::CollectToSale);
}

TEST_F(RobotBehaviorTest, CollectToProcessFeedsTheConverterAndAsksAgain) {
  auto& g = Models().Game();
  // The finished converter and the fixed draw must both be in place before the first frame, when
  // the robot chooses its task.
  Build(BuildType::Process, BuildState::Finish);
  Draw(1);
  Fill(g.collectAreaOres, 5, 1, OreType::Copper, OreType::CopperProcess);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);
  const float t0 = engine::Time::time();
  EXPECT_EQ(robot->currentTask, T::CollectToProcess);
  EXPECT_EQ(robot->targetDropPoint.Get(), input->robotTarget.Get());

  const auto steps = Run(*robot, 3.2);
  ExpectSteps(steps, t0,
              {{S::Collecting, 0.5f}, {S::MovingToProccess, 1.0f}, {S::Proccessing, 0.5f}, {S::MovingToCollect, 1.0f}});
  // The whole load fits and converts to a known kind, so the robot goes straight back to
  // collecting without a trip to the sale point.
  EXPECT_EQ(g.processInputOres.size(), 5u);
  EXPECT_TRUE(body->carryOre.empty());
}

TEST_F(RobotBehaviorTest, ProcessToSaleTakesTheConverterOutputToItsSalePoint) {
  auto& g = Models().Game();
  Build(BuildType::ProcessSale, BuildState::Finish);
  // Twelve items are enough for the robot to choose the converter's output as its first task; the
  // seven left after one load of five are not.
  Fill(g.processOutOres, 12, 1, OreType::GoldProcess);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);
  const float t0 = engine::Time::time();
  EXPECT_EQ(robot->currentTask, T::ProcessToSale);
  EXPECT_EQ(robot->CurrentState, S::MovingToCollectProcess);
  EXPECT_EQ(robot->targetCollectPoint.Get(), output->robotTarget.Get());
  EXPECT_EQ(robot->targetDropPoint.Get(), processSale->robotTarget.Get());

  const auto steps = Run(*robot, 3.2);
  ExpectSteps(steps, t0,
              {{S::CollectProcessing, 0.5f},
               {S::MovingToDropProcess, 1.0f},
               {S::DroppingProcess, 0.5f},
               {S::MovingToCollect, 1.0f}});  // 7 left: below a load, and no converter to draw for
  EXPECT_EQ(g.processOutOres.size(), 7u);
  EXPECT_EQ(g.onProcessSaleRemainOres.size(), 5u);
  EXPECT_EQ(robot->currentTask, T::CollectToSale);
}

TEST_F(RobotBehaviorTest, AWorkStepStartedTwiceForOneArrivalRunsOnce) {
  auto& g = Models().Game();
  // Enough ore for two loads, so a second run of the step would show as an empty pile.
  Fill(g.collectAreaOres, 10, 1, OreType::Iron, OreType::IronProcess);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);
  // Started by hand while the robot is still walking. The routine does its first part at once, so
  // the state and both lists can be checked without a frame in between.
  robot->StartRoutine(robot->DoCollect());
  robot->StartRoutine(robot->DoCollect());
  robot->OnArrived();  // collecting is no moving state: nothing
  EXPECT_EQ(robot->CurrentState, S::Collecting);
  EXPECT_EQ(g.collectAreaOres.size(), 5u);
  EXPECT_EQ(body->carryOre.size(), 5u);
  const float t0 = engine::Time::time();
  // Long enough for the one second of work, but not for the half-second walk that follows, so a
  // single step must be recorded.
  const auto steps = Run(*robot, 1.3);
  ExpectSteps(steps, t0, {{S::MovingToDrop, 1.0f}});
  EXPECT_EQ(steps.size(), 1u);
  EXPECT_EQ(g.collectAreaOres.size(), 5u);
}

TEST_F(RobotBehaviorTest, AConverterRunWithNothingConvertibleIsSoldRaw) {
  auto& g = Models().Game();
  Build(BuildType::Process, BuildState::Finish);
  Draw(1);
  // This kind has no processed form, so the trip to the converter would be pointless although the
  // draw chose it.
  Fill(g.collectAreaOres, 4, 1, OreType::Stone4);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);
  ASSERT_EQ(robot->currentTask, T::CollectToProcess);
  // RunUntil() gives the time at which the state was reached; a value above 0 means it came within
  // the limit.
  ASSERT_GT(RunUntil(*robot, S::Collecting), 0.0f);
  // The change of plan comes at the end of loading: the task turns into a plain sale and the robot
  // skips the converter's input altogether.
  ASSERT_GT(RunUntil(*robot, S::MovingToDrop, 1.2), 0.0f);
  EXPECT_EQ(robot->currentTask, T::CollectToSale);
  EXPECT_TRUE(body->isCarrying);
  ASSERT_GT(RunUntil(*robot, S::MovingToCollect, 2.0), 0.0f);
  EXPECT_EQ(g.onSaleRemainOres.size(), 4u);
  EXPECT_TRUE(g.processInputOres.empty());
}

TEST_F(RobotBehaviorTest, WhatTheConverterInputHasNoRoomForOrCannotConvertIsSoldRaw) {
  struct Case {
    const char* name;
    int room, convertible, stones;
    size_t intoInput, soldRaw;
    float waited;  // seconds at the input before the robot leaves
  };
  // With room for 3 and 5 carried, 3 go into the input and 2 are left to sell raw. A robot that
  // hands over everything leaves after 1 s; one with anything left over waits 2 s first.
  const Case cases[] = {
      {"room for all", 60, 5, 0, 5, 0, 1.0f},
      {"room 3, 5 carried", 3, 5, 0, 3, 2, 2.0f},
      {"stones among the load", 60, 3, 2, 3, 2, 2.0f},
      {"no room", 0, 5, 0, 0, 5, 2.0f},
  };
  // Keeps ids apart: stones count from next, convertible ore from next + 10, and each case moves
  // on by 100.
  int next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& g = Models().Game();
    g.processInputOres.clear();
    g.onSaleRemainOres.clear();
    // The input was just emptied, so its capacity equals the room left.
    input->max_progress = c.room;
    RobotBehavior* robot = MakeRobot(5, std::string("robot") + c.name);
    te.Frames(1);  // started: on its way to the empty collect area
    // The load is placed by hand, stones first, because the collect area is empty. Task and
    // carrying flag are then set to match before the leg to the converter starts.
    Fill(body->carryOre, c.stones, next, OreType::Stone5);
    Fill(body->carryOre, c.convertible, next + 10, OreType::Gold, OreType::GoldProcess);
    next += 100;
    body->SetCarrying(true);
    robot->currentTask = T::CollectToProcess;
    robot->GoToProcess();
    const float arrived = RunUntil(*robot, S::Proccessing);
    ASSERT_GT(arrived, 0.0f);
    // The hand-over happens on arrival, before the wait, so both lists already have their final
    // sizes here.
    EXPECT_EQ(g.processInputOres.size(), c.intoInput);
    EXPECT_EQ(body->carryOre.size(), c.soldRaw);
    // The 0.1 s beyond the wait catches the departure but not the end of the next walk, so
    // steps[0] is the decision made at the input.
    const auto steps = Run(*robot, c.waited + 0.1);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].state, c.soldRaw > 0 ? S::MovingToDrop : S::MovingToCollect);
    EXPECT_NEAR(steps[0].time - arrived, c.waited, kSlack);
    if (c.soldRaw > 0) {
      ASSERT_GT(RunUntil(*robot, S::MovingToCollect, 2.0), 0.0f);
      EXPECT_EQ(g.onSaleRemainOres.size(), c.soldRaw);
    }
    EXPECT_TRUE(body->carryOre.empty());
    // Removes this case's robot and lets a frame pass, so that the next case starts without it.
    te.scene().Destroy(robot->gameObject());
    te.Frames(1);
  }
}

TEST_F(RobotBehaviorTest, AnEmptyCollectAreaShowsTheTipAfterASecondAndTriesAgainAfterTwo) {
  auto& g = Models().Game();
  RobotBehavior* robot = MakeRobot(5);
  body->noOreTip = Node("tip")->gameObject();
  body->noOreTip->SetActive(false);
  te.Frames(1);
  body->travelSeconds = 0.0f;  // standing at the point already, as a robot that tries again does
  const float collecting = RunUntil(*robot, S::Collecting);
  ASSERT_GT(collecting, 0.0f);
  // The tip must not appear on arrival, only after the robot has stood at the empty area for a
  // second.
  EXPECT_FALSE(body->noOreTip->activeSelf());
  while (!body->noOreTip->activeSelf() && engine::Time::time() < collecting + 1.5f) te.Frames(1);
  EXPECT_NEAR(engine::Time::time() - collecting, 1.0f, kSlack);
  EXPECT_EQ(robot->CurrentState, S::Collecting);
  EXPECT_FALSE(body->isCarrying);

  const auto steps = Run(*robot, 1.1);
  // The robot sets off again 2 s after it began collecting. With no distance to walk it arrives on
  // the following frame, hence 1/60 s.
  ExpectSteps(steps, collecting, {{S::MovingToCollect, 2.0f}, {S::Collecting, 1.0f / 60.0f}});
  EXPECT_EQ(robot->currentTask, T::CollectToSale);
  EXPECT_TRUE(body->noOreTip->activeSelf());  // stays through the retry

  // A later pick-up that finds ore hides it.
  Fill(g.collectAreaOres, 2, 1, OreType::Iron, OreType::IronProcess);
  // Up to 3 s are allowed, as the robot may first have to finish the wait of an empty attempt.
  ASSERT_GT(RunUntil(*robot, S::MovingToDrop, 3.0), 0.0f);
  EXPECT_FALSE(body->noOreTip->activeSelf());
}

TEST_F(RobotBehaviorTest, AnEmptyConverterOutputShowsNoTipAndTriesAgainAfterTwoSeconds) {
  auto& g = Models().Game();
  Build(BuildType::ProcessSale, BuildState::Finish);
  Fill(g.processOutOres, 10, 1, OreType::IronProcess);
  RobotBehavior* robot = MakeRobot(5);
  body->noOreTip = Node("tip")->gameObject();
  body->noOreTip->SetActive(false);
  te.Frames(1);
  ASSERT_EQ(robot->currentTask, T::ProcessToSale);
  // Emptied after the task was chosen, so the robot walks to an output that has nothing left for
  // it.
  g.processOutOres.clear();  // the worker took them meanwhile
  const float working = RunUntil(*robot, S::CollectProcessing);
  ASSERT_GT(working, 0.0f);
  const auto steps = Run(*robot, 2.1);
  // The robot asks for a new task instead of repeating this one; with the output empty, that is a
  // walk to the collect area.
  ExpectSteps(steps, working, {{S::MovingToCollect, 2.0f}});
  EXPECT_FALSE(body->noOreTip->activeSelf());
}

TEST_F(RobotBehaviorTest, EachLegSetsItsStateAndPointWithItsSideEffects) {
  RobotBehavior* robot = MakeRobot(5);
  body->noOreTip = Node("tip")->gameObject();
  te.Frames(1);
  struct Leg {
    const char* name;
    void (RobotBehavior::*go)();
    S state;
    engine::Transform* point;
    bool loaded;
    bool carryingAfter, tipAfter;
  };
  // Going to collect drops the carrying flag when the hands are empty, while both drop legs leave
  // it on without looking at the load. The tip is hidden by the legs to the converter's input and
  // output and left alone by the others.
  const Leg legs[] = {
      {"collect, empty", &RobotBehavior::GoToCollect, S::MovingToCollect, area->robotTarget.Get(), false, false, true},
      {"collect, loaded", &RobotBehavior::GoToCollect, S::MovingToCollect, area->robotTarget.Get(), true, true, true},
      {"drop", &RobotBehavior::GoToDrop, S::MovingToDrop, sale->robotTarget.Get(), false, true, true},
      {"process", &RobotBehavior::GoToProcess, S::MovingToProccess, input->robotTarget.Get(), true, true, false},
      {"collect process, empty", &RobotBehavior::GoToCollectProcess, S::MovingToCollectProcess,
       output->robotTarget.Get(), false, false, false},
      {"collect process, loaded", &RobotBehavior::GoToCollectProcess, S::MovingToCollectProcess,
       output->robotTarget.Get(), true, true, false},
      {"drop process", &RobotBehavior::GoToDropProcess, S::MovingToDropProcess, processSale->robotTarget.Get(), false,
       true, true},
  };
  int next = 1;
  for (const Leg& c : legs) {
    SCOPED_TRACE(c.name);
    body->carryOre.clear();
    if (c.loaded) Fill(body->carryOre, 2, next += 10, OreType::Iron, OreType::IronProcess);
    // Flag and tip are both switched on before each leg, so one found off afterwards was switched
    // off by that leg.
    body->isCarrying = true;
    body->noOreTip->SetActive(true);
    (robot->*c.go)();
    EXPECT_EQ(robot->CurrentState, c.state);
    EXPECT_EQ(body->currentTarget.Get(), c.point);
    EXPECT_EQ(body->isCarrying, c.carryingAfter);
    EXPECT_EQ(body->noOreTip->activeSelf(), c.tipAfter);
  }
  body->carryOre.clear();
}

TEST_F(RobotBehaviorTest, WithoutAGameModelATaskIsKeptAndTheRobotStaysIdle) {
  RobotBehavior* robot = MakeRobot(5);
  // No frame has run yet, so the robot has not chosen a task of its own when StartTask() is
  // called.
  Models().Reset();
  robot->StartTask(T::ProcessToSale);
  EXPECT_EQ(robot->currentTask, T::ProcessToSale);
  EXPECT_EQ(robot->CurrentState, S::Idle);
  EXPECT_EQ(body->currentTarget, nullptr);
  // Builds the model and the board again, so that the fixture ends with what it was set up with.
  Models().Init();
  MakeBoard();
}

TEST_F(RobotBehaviorTest, ArrivalNeedsAnAgentThatIsThereCloseAndStill) {
  using R = RobotCtrl::AgentReading;
  // Standing at the point with no path: the base every case changes one thing of.
  const R there{true, true, true, true, false, false, 0.0f, 0.3f, {}};
  struct Case {
    const char* name;
    R reading;
    bool arrived;
  };
  // Returns a copy of the arrived reading with one change, so each failing case points to a single
  // condition.
  auto with = [&](auto change) {
    R r = there;
    change(r);
    return r;
  };
  // The distance may equal the stopping distance, 0.3, but not pass it. Speed counts only while
  // there is a path: 0.3 (squared 0.09) is slow enough, while 0.3 and 0.12 on two axes (squared
  // 0.1044) is too fast.
  const Case cases[] = {
      {"there, no path", there, true},
      {"no agent", R{}, false},
      {"inactive", with([](R& r) { r.active = false; }), false},
      {"disabled", with([](R& r) { r.enabled = false; }), false},
      {"off the mesh", with([](R& r) { r.onNavMesh = false; }), false},
      {"path pending", with([](R& r) { r.pathPending = true; }), false},
      {"too far", with([](R& r) { r.remainingDistance = 0.31f; }), false},
      {"at the stopping distance", with([](R& r) { r.remainingDistance = 0.3f; }), true},
      {"fast with a path", with([](R& r) {
         r.hasPath = true, r.velocity = {0.3f, 0.0f, 0.12f};
       }),
       false},
      {"slow with a path", with([](R& r) {
         r.hasPath = true, r.velocity = {0.3f, 0.0f, 0.0f};
       }),
       true},
      {"fast without a path", with([](R& r) {
         r.velocity = {5.0f, 0.0f, 0.0f};
       }),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(RobotBehavior::Arrived(c.reading), c.arrived) << c.name;

  // A robot whose agent cannot be asked keeps walking, whatever time passes.
  RobotBehavior* robot = MakeRobot(5);
  body->useScripted = true;
  // From here the robot sees this reading instead of a timed walk. Three seconds would be ample
  // for the usual half-second walk, yet it must not arrive.
  body->scripted = with([](R& r) { r.onNavMesh = false; });
  te.Frames(1);
  te.Seconds(3.0);
  EXPECT_EQ(robot->CurrentState, S::MovingToCollect);
  body->scripted = there;
  // One frame with a good reading is enough, as arrival is checked again while the robot walks.
  te.Frames(1);
  EXPECT_EQ(robot->CurrentState, S::Collecting);
}

TEST_F(RobotBehaviorTest, ADestroyedRobotStopsWorkingAndLeavesTheRegistry) {
  auto& g = Models().Game();
  Fill(g.collectAreaOres, 5, 1, OreType::Iron, OreType::IronProcess);
  RobotBehavior* robot = MakeRobot(5);
  te.Frames(1);
  ASSERT_GT(RunUntil(*robot, S::Collecting), 0.0f);
  // Destroyed in the middle of loading, with the rest of the work step still waiting to run.
  te.scene().Destroy(robot->gameObject());
  // Runs past the one second after which that step would have continued, so a routine still alive
  // would show up as an error or a robot left in the registry.
  te.Seconds(2.0);
  EXPECT_TRUE(manager->robots.empty());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

}  // namespace
}  // namespace game::test
