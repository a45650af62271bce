/*
 * Checks how the robot registry gives idle robots a route, and how it keeps track of its robots
 * and of the current registry instance. The rule tests set the processed ore count and the
 * building states, call AssignTask and compare the task, the state and the random draws taken. The
 * random source is global, so the fixture installs a scripted one in SetUp and replaces it in
 * TearDown. The other tests go through registration, first frames and destruction, where the order
 * of frames decides who is registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RobotFixture.h"
#include "engine/core/Random.h"

namespace game::test {
namespace {

/// Draws given in advance; counts how many the code took.
class ScriptedDraws : public engine::RandomSource {
 public:
  std::vector<double> values;
  size_t used = 0;
  // Past the end of `values` it returns 0.0 and leaves `used` alone, so `used` counts the scripted
  // values handed out, not the calls.
  double NextDouble() override { return used < values.size() ? values[used++] : 0.0; }
};

class RobotManagerTest : public RobotFixture {
 protected:
  void SetUp() override {
    RobotFixture::SetUp();
    draws = std::make_shared<ScriptedDraws>();
    // The test keeps its own shared pointer, so it can refill the values after the engine has
    // taken the source.
    engine::Random::SetSource(draws);
  }
  void TearDown() override {
    // InitState puts a seeded source in place of the scripted one, so later tests do not draw from
    // this test's list.
    engine::Random::InitState(0);
    RobotFixture::TearDown();
  }
  std::shared_ptr<ScriptedDraws> draws;
};

// A draw of 0.25 gives 0, of 0.75 gives 1.
constexpr double kDraw0 = 0.25;
constexpr double kDraw1 = 0.75;

TEST_F(RobotManagerTest, TheRuleFollowsTheProcessedLoadTheBuildingsAndTheDraw) {
  using S = RobotState;
  using T = RobotTaskType;
  struct Case {
    const char* name;
    int processed;
    bool process, processSale;
    double draw;  // < 0: none scripted
    S before;
    T task;
    S after;
    size_t drawsTaken;
  };
  // Ten processed ores with the processed sale point built give ProcessToSale and take no draw.
  // With 9 ores, or without that sale point, the processing building decides: if it is built, one
  // draw picks the route, so 0.25 gives CollectToSale and 0.75 gives CollectToProcess. With
  // nothing built the route is CollectToSale and no draw is taken. A robot that is not idle keeps
  // its state and task.
  const Case cases[] = {
      {"9 waiting, all built, draw 0", 9, true, true, kDraw0, S::Idle, T::CollectToSale, S::MovingToCollect, 1},
      {"9 waiting, all built, draw 1", 9, true, true, kDraw1, S::Idle, T::CollectToProcess, S::MovingToCollect, 1},
      {"10 waiting, all built", 10, true, true, kDraw1, S::Idle, T::ProcessToSale, S::MovingToCollectProcess, 0},
      {"10 waiting, only the sale point built", 10, false, true, -1, S::Idle, T::ProcessToSale,
       S::MovingToCollectProcess, 0},
      {"10 waiting, sale point not built, draw 0", 10, true, false, kDraw0, S::Idle, T::CollectToSale,
       S::MovingToCollect, 1},
      {"10 waiting, sale point not built, draw 1", 10, true, false, kDraw1, S::Idle, T::CollectToProcess,
       S::MovingToCollect, 1},
      {"nothing built", 10, false, false, -1, S::Idle, T::CollectToSale, S::MovingToCollect, 0},
      {"nothing waiting, nothing built", 0, false, false, -1, S::Idle, T::CollectToSale, S::MovingToCollect, 0},
      {"a working robot is skipped", 10, true, true, kDraw1, S::MovingToDrop, T::None, S::MovingToDrop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& g = Models().Game();
    // The rows share one game model, so ores, buildings and draws are all reset before each
    // assignment.
    g.processOutOres.clear();
    Fill(g.processOutOres, c.processed, 100, OreType::IronProcess);
    Build(BuildType::Process, c.process ? BuildState::Finish : BuildState::CanBuild);
    Build(BuildType::ProcessSale, c.processSale ? BuildState::Finish : BuildState::CanBuild);
    draws->values.clear();
    draws->used = 0;
    if (c.draw >= 0) draws->values = {c.draw};
    // A new robot that has not run a frame yet, so its own start cannot assign a task before the
    // call below does.
    RobotBehavior* robot = MakeRobot(5);
    robot->CurrentState = c.before;
    manager->AssignTask(robot);
    EXPECT_EQ(robot->currentTask, c.task);
    EXPECT_EQ(robot->CurrentState, c.after);
    EXPECT_EQ(draws->used, c.drawsTaken);
  }
}

TEST_F(RobotManagerTest, TheDrawIsTheSeededStreamAndSplitsTheCollectRoutesEvenly) {
  // With just the processing building finished, each assignment takes exactly one draw. An extra
  // or missing draw would put the engine's stream out of step with `expected`, and the assertion
  // would report the index where they part.
  Build(BuildType::Process, BuildState::Finish);
  constexpr uint32_t kSeed = 20261227;
  engine::SeededRandomSource expected(kSeed);
  engine::Random::InitState(kSeed);
  RobotBehavior* robot = MakeRobot(5);
  int toProcess = 0;
  constexpr int kAssignments = 2000;
  for (int i = 0; i < kAssignments; ++i) {
    // An assignment moves the robot to MovingToCollect, and a working robot is skipped, so it has
    // to be made idle again each time.
    robot->CurrentState = RobotState::Idle;
    manager->AssignTask(robot);
    const bool draw1 = expected.NextDouble() >= 0.5;
    ASSERT_EQ(robot->currentTask, draw1 ? RobotTaskType::CollectToProcess : RobotTaskType::CollectToSale) << i;
    toProcess += draw1 ? 1 : 0;
  }
  // The bounds are 900 and 1100 out of 2000. The seed is fixed, so the count is the same on each
  // run.
  EXPECT_GT(toProcess, kAssignments * 45 / 100);
  EXPECT_LT(toProcess, kAssignments * 55 / 100);
}

TEST_F(RobotManagerTest, EveryIdleRobotTakesTheProcessedLoadAndWorkingOnesKeepTheirRoute) {
  Build(BuildType::Process, BuildState::Finish);
  Build(BuildType::ProcessSale, BuildState::Finish);
  // Twelve ores are above the limit of ten. Both idle robots get the same route: the first
  // assignment reserves nothing that would turn the second one away.
  Fill(Models().Game().processOutOres, 12, 100, OreType::GoldProcess);
  RobotBehavior* first = MakeRobot(5, "first");
  RobotBehavior* busy = MakeRobot(5, "busy");
  RobotBehavior* third = MakeRobot(5, "third");
  for (RobotBehavior* r : {first, busy, third}) manager->RegisterRobot(r);
  busy->CurrentState = RobotState::Dropping;
  busy->currentTask = RobotTaskType::CollectToSale;
  manager->AssignTask();
  EXPECT_EQ(first->currentTask, RobotTaskType::ProcessToSale);
  EXPECT_EQ(third->currentTask, RobotTaskType::ProcessToSale);
  EXPECT_EQ(busy->currentTask, RobotTaskType::CollectToSale);
  EXPECT_EQ(busy->CurrentState, RobotState::Dropping);
}

TEST_F(RobotManagerTest, ARobotIsRegisteredOnceAndLeavesWhenDestroyed) {
  RobotBehavior* robot = MakeRobot(5);
  manager->RegisterRobot(robot);
  manager->RegisterRobot(robot);
  EXPECT_EQ(manager->robots.size(), 1u);
  // Its first frame registers it again, which changes nothing, and gives it its first task.
  te.Frames(1);
  ASSERT_EQ(manager->robots.size(), 1u);
  EXPECT_EQ(manager->robots[0].Get(), robot);
  EXPECT_EQ(robot->currentTask, RobotTaskType::CollectToSale);
  EXPECT_EQ(robot->CurrentState, RobotState::MovingToCollect);
  EXPECT_EQ(robot->ctrl.Get(), body);

  RobotBehavior* other = MakeRobot(5, "other");
  manager->UnregisterRobot(other);  // never registered: nothing
  EXPECT_EQ(manager->robots.size(), 1u);
  // The next frame does two things: it removes this robot and it starts "other", which registers
  // itself. The count therefore stays at 1, and the pointer check is what tells the two apart.
  te.scene().Destroy(robot->gameObject());
  te.Frames(1);
  ASSERT_EQ(manager->robots.size(), 1u);  // "other" started meanwhile
  EXPECT_EQ(manager->robots[0].Get(), other);
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

TEST_F(RobotManagerTest, TheInstanceIsTheNewestRegistryAndGoesWithIt) {
  EXPECT_EQ(RobotManager::Instance.Get(), manager);
  RobotManager* second = Node("second")->gameObject()->AddComponent<RobotManager>();
  EXPECT_EQ(RobotManager::Instance.Get(), second);
  // The older registry goes while the newer one is the instance, so its teardown must not clear a
  // reference it no longer holds. From here on the fixture's `manager` pointer must not be used.
  te.scene().Destroy(manager->gameObject());
  te.Frames(1);
  EXPECT_EQ(RobotManager::Instance.Get(), second);  // the first one no longer held it
  te.scene().Destroy(second->gameObject());
  te.Frames(1);
  EXPECT_EQ(RobotManager::Instance, nullptr);
  EXPECT_TRUE(RobotManager::Instance.Id().IsNull());  // cleared, not only gone
  // A robot destroyed with no registry left goes quietly; one that starts says what is missing.
  RobotBehavior* robot = MakeRobot(5);
  // The first frame finds no registry: the robot logs one error and stays idle, without a task.
  te.Frames(1);
  EXPECT_EQ(robot->CurrentState, RobotState::Idle);
  EXPECT_EQ(ErrorsWith("no robot registry"), 1u);
  te.scene().Destroy(robot->gameObject());
  te.Frames(1);
}

}  // namespace
}  // namespace game::test
