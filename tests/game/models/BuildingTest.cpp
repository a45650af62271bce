/*
 * Checks how building states, unlock flags and assistant robots change, are saved and are
 * announced. Building tests set a state, compare the drained lines and the saved record, and in
 * places relaunch to prove that the value came from the save. Robot tests start an asynchronous
 * load and wait for its task or for the robot lists to fill, because a robot exists only once its
 * load is back. Several of them take away the level or the buff during that time and expect no
 * robot to remain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "game/buff/SuperAssitantBuff.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

// The screen harness's clock (2023-11-14 22:13:20 UTC).
constexpr int64_t kBuildStartMs = 1'700'000'000'000;

// The level repeats the new state, and the old number is always given as one less than the new,
// whatever the state was before: for state 0 the line says -1 and 0.
std::string Change(int id, int state) {
  return "event build {\"type\":\"build_change\",\"event_time\":\"" + std::to_string(kBuildStartMs) +
         "\",\"build_id\":\"" + std::to_string(id) + "\",\"build_after_change\":\"" + std::to_string(state) +
         "\",\"build_level\":\"" + std::to_string(state) +
         "\",\"subbuild_after_change\":\"1\",\"subbuild_id\":\"1\",\"subbuild_level\":\"1\",\"change_type\":\"1\","
         "\"numeric\":\"" +
         std::to_string(state - 1) + "\",\"after_numeric\":\"" + std::to_string(state) + "\"}";
}

// The level is fixed at 4 because this line is expected only when a building is set to state 4.
std::string Unlock(int id) {
  return "event build {\"type\":\"build_unlock\",\"event_time\":\"" + std::to_string(kBuildStartMs) +
         "\",\"build_id\":\"" + std::to_string(id) +
         "\",\"build_level\":\"4\",\"subbuild_id\":\"1\",\"subbuild_level\":\"1\"}";
}

class BuildingTest : public RulesTest {};

// The message comes first, then the change event, and at state 4 the unlock event as well. Setting
// a state the building already has repeats the whole sequence.
TEST_F(BuildingTest, EveryStateChangeIsSavedAnnouncedAndLogged) {
  struct Case {
    int id, state;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {8004, 3, {"msg Update_Build_State 8004", Change(8004, 3)}},
      {8004, 4, {"msg Update_Build_State 8004", Change(8004, 4), Unlock(8004)}},
      {8004, 4, {"msg Update_Build_State 8004", Change(8004, 4), Unlock(8004)}},  // the same state again
      {8002, 1, {"msg Update_Build_State 8002", Change(8002, 1)}},
      {8006, 0, {"msg Update_Build_State 8006", Change(8006, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.state));
    Take();
    game().SetBuildingState(c.id, c.state);
    EXPECT_EQ(Take(), c.lines);
    EXPECT_EQ(game().GetBuildingState(c.id), c.state);
  }
  // After the restart the state can only come from the save, which shows that the change was
  // written and not just kept in memory.
  Relaunch();
  EXPECT_EQ(Models().Game().GetBuildingState(8004), 4);
}

// Reading the state of an unsaved building yields 0 and creates no record. The first change
// appends one and copies the cost, here 120, from the configuration row.
TEST_F(BuildingTest, ABuildingMissingFromTheSaveIsAppendedWithItsTableCost) {
  for (auto& row : config::ConfigManager::Instance().BuildingConfig)
    if (row.BuildingID == 8008) row.Costs = 120;
  EXPECT_EQ(game().GetBuildingState(8008), 0);
  EXPECT_EQ(Models().Storage().GetBuildingState(8008), nullptr);
  game().SetBuildingState(8008, 2);
  const auto* record = Models().Storage().GetBuildingState(8008);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(*record, persistence::BuildingState(8008, 2, 120));
}

class NoTablesBuildingTest : public RulesTest {
 protected:
  // Set in the constructor because the test framework runs it before SetUp, where the base fixture
  // prepares the test.
  NoTablesBuildingTest() { loadTables_ = false; }
};

// While the tables are not loaded the change is refused as a whole: the state stays as it was and
// neither the message nor the event goes out.
TEST_F(NoTablesBuildingTest, AChangeTheSaveRefusesIsNotAnnounced) {
  const int32_t before = game().GetBuildingState(8003);  // the default list, not saved
  // If the default were already 3, an unchanged state could not be told from an accepted change.
  ASSERT_NE(before, 3);
  game().SetBuildingState(8003, 3);
  auto t = Take();
  EXPECT_TRUE(Only(t, "msg ").empty());
  EXPECT_TRUE(Only(t, "event build").empty());
  EXPECT_EQ(game().GetBuildingState(8003), before);
}

TEST_F(NoTablesBuildingTest, ALoadedButEmptyBuildingTableIsNotTakenForTablesNotYetLoaded) {
  // The configuration has finished loading; the building table came out empty (a broken file).
  config::ConfigManager::Instance().SetTablesLoaded(true);
  const int32_t before = game().GetBuildingState(8003);
  ASSERT_NE(before, 3);
  game().SetBuildingState(8003, 3);
  EXPECT_EQ(game().GetBuildingState(8003), 3);  // the change is made and saved, the money owed is 0
  const auto* record = Models().Storage().GetBuildingState(8003);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(*record, persistence::BuildingState(8003, 3, 0));
  Relaunch();
  EXPECT_EQ(Models().Game().GetBuildingState(8003), 3);
  // The configuration manager is one shared instance, so the flag is put back for whatever runs
  // after this test.
  config::ConfigManager::Instance().SetTablesLoaded(false);
}

TEST_F(BuildingTest, OreAreasOpenWithTheDepthAndTheCrystalHeadWithItsFlag) {
  EXPECT_TRUE(game().IsOreLevelUnlock(1));
  EXPECT_FALSE(game().IsOreLevelUnlock(2));
  // One step of depth opens exactly one more area: 2 becomes available and 3 stays closed.
  game().UpgradeVehicleAttrLevel(ToInt(VehicleAttributeType::Depth), 0, 0);
  EXPECT_TRUE(game().IsOreLevelUnlock(2));
  EXPECT_FALSE(game().IsOreLevelUnlock(3));
  EXPECT_TRUE(game().IsDrillUnlock() && game().IsCollectUnlock());

  EXPECT_FALSE(game().IsCrystalUnlock());
  Take();
  game().UnlockCrystal();
  // A repeated unlock is announced again, so a listener has to cope with receiving the message
  // twice.
  game().UnlockCrystal();
  EXPECT_EQ(Only(Take(), "msg "), (std::vector<std::string>{"msg Crystal_Unlock", "msg Crystal_Unlock"}));
  Relaunch();
  EXPECT_TRUE(Models().Game().IsCrystalUnlock());
}

class RobotTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    UseShippedPackage();
  }
  // Runs the game until the task is done and returns its result. A timeout is recorded as a
  // failure but does not stop the test.
  template <typename T>
  T Await(engine::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsDone(); }));
    return task.Result();
  }
};

// Hiring marks the assistant as unlocked and announces it at once; the robot follows when its load
// is done. Assistants count from 1 and birth points from 0, so assistant 3 stands at child 2.
TEST_F(RobotTest, HiringAssistantKPlacesItsRobotAtBirthPointKMinusOne) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    Take();
    auto task = game().UnlockAssistant(k, 0, 100 * k);
    // Read before the task is awaited, so these lines come from the hire itself and not from the
    // robot's arrival.
    auto t = Take();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "msg upgrade_attr");
    EXPECT_EQ(t[1], "event attribute {\"type\":\"hire_asst\",\"event_time\":\"" + std::to_string(kStartMs) +
                        "\",\"level\":\"1\",\"asst_id\":\"" + std::to_string(k) +
                        "\",\"upgrade_way\":\"0\",\"cost\":\"" + std::to_string(100 * k) + "\"}");
    EXPECT_TRUE(Models().Storage().GetRobotProperty(k).unlock);
    engine::Ref<RobotCtrl> robot = Await(task);
    ASSERT_TRUE(robot);
    engine::Transform* birth = board->robotsBirths->GetChild(k - 1);
    EXPECT_EQ(robot->id, k);
    EXPECT_EQ(robot->gameObject()->name(), "Robot" + std::to_string(k));
    EXPECT_EQ(robot->transform()->parent(), board->robotsParent.Get());
    EXPECT_EQ(robot->transform()->position(), birth->position());
    EXPECT_NEAR(robot->transform()->eulerAngles().y, birth->eulerAngles().y, 1e-3f);
    ASSERT_EQ(game().Robots.size(), static_cast<size_t>(k));
    EXPECT_EQ(game().Robots.back(), robot);
    EXPECT_FALSE(robot->isSuper);
  }
  // A second hire of the same assistant is not refused: a second robot.
  auto again = game().UnlockAssistant(2, 1, 0);
  EXPECT_TRUE(Await(again));
  EXPECT_EQ(game().Robots.size(), 5u);
  // The save-only form refuses an assistant already hired.
  auto refused = game().UnlockRobot(2);
  EXPECT_FALSE(Await(refused));
}

// The board is dropped between the start of the load and its end. The task must finish empty, with
// no robot in the list or under the parent object.
TEST_F(RobotTest, ALevelThatWentWhileTheRobotLoadedGetsNoRobot) {
  auto task = game().GenRobot(1);
  game().gameBoard.Reset();
  EXPECT_FALSE(Await(task));
  h.te().Frames(1);
  EXPECT_EQ(board->robotsParent->childCount(), 0);
  EXPECT_TRUE(game().Robots.empty());
}

TEST_F(RobotTest, ASuperRobotWhoseBuffEndedBeforeItLoadedIsDestroyed) {
  // The buff starts the robot's load and ends before the load is back.
  game().UseProp(PropType::SuperAssistant);
  EXPECT_TRUE(game().buffMgr.HasType(BuffType::SuperAssitant));
  // No frame is run between the use and this step. 61 s is past the booster's 60 s, so the buff is
  // gone before the robot can arrive.
  game().buffMgr.Update(61.0f);
  EXPECT_FALSE(game().buffMgr.HasType(BuffType::SuperAssitant));
  // The same through the operation itself, whose task can be awaited.
  auto task = game().GenSuperRobot(1);
  EXPECT_FALSE(Await(task));
  h.te().Frames(30);
  EXPECT_TRUE(game().SuperRobots.empty());
  EXPECT_EQ(board->robotsParent->childCount(), 0);  // nothing left working
}

TEST_F(RobotTest, SuperRobotsComeAndGoWithTheirBuffs) {
  // The arguments are the buff id, the duration in milliseconds and the robot's id: robot 7 leaves
  // after 10 s, robot 8 after 20 s.
  game().buffMgr.Add(std::make_shared<SuperAssitantBuff>("seven", 10000, 7));
  game().buffMgr.Add(std::make_shared<SuperAssitantBuff>("eight", 20000, 8));
  ASSERT_TRUE(PumpUntil([&] { return game().SuperRobots.size() == 2; }));
  // Super robots use the first birth point whatever their id, unlike hired ones, which stand at
  // the point of their number.
  const Vector3 birth0 = board->robotsBirths->GetChild(0)->position();
  for (const auto& robot : game().SuperRobots) {
    EXPECT_TRUE(robot->isSuper);
    EXPECT_EQ(robot->transform()->position(), birth0);
  }
  // The two loads may finish in either order, so the ids are checked by their sum, 7 + 8 = 15.
  EXPECT_EQ(game().SuperRobots[0]->id + game().SuperRobots[1]->id, 15);
  game().buffMgr.Update(10.0f);  // "seven" runs out
  ASSERT_EQ(game().SuperRobots.size(), 1u);
  EXPECT_EQ(game().SuperRobots[0]->id, 8);
  // Clearing the level still takes the super robot away with its buff.
  engine::Ref<RobotCtrl> eight = game().SuperRobots[0];
  game().gameBoard.Reset();
  game().buffMgr.Clear(BuffRemoveReason::Dispel);
  EXPECT_TRUE(game().SuperRobots.empty());
  EXPECT_FALSE(eight);
}

// The booster raises a hired robot's speed and load and shows its power effect; a super robot
// keeps its values. When the buff ends the hired robot is back at its plain numbers.
TEST_F(RobotTest, TheAssistantBoosterChangesHiredRobotsOnly) {
  auto& config = config::ConfigManager::Instance();
  for (auto& row : config.ParameterConfig)
    if (row.ParameterType == 8) row.ParameterValue = {1.5};
  for (auto& row : config.ItemConfig)
    if (row.ItemID == 9) row.Parameters = {0.25, 2.9};
  auto hired = game().UnlockAssistant(1, 0, 0);
  engine::Ref<RobotCtrl> robot = Await(hired);
  // 100 s outlasts the 91 s step at the end, so this buff is not the one that step ends.
  game().buffMgr.Add(std::make_shared<SuperAssitantBuff>("super", 100000, 1));
  ASSERT_TRUE(PumpUntil([&] { return game().SuperRobots.size() == 1; }));
  engine::Ref<RobotCtrl> super = game().SuperRobots[0];
  ASSERT_TRUE(robot && super);
  // The second argument picks the attribute, 1 for speed and 2 for load, and the third the level.
  // A hired robot starts at level 1, a super robot has the top level of both.
  const auto* speed = config.GetRobotConfig(1, 1, 1);
  const auto* carry = config.GetRobotConfig(1, 2, 1);
  const auto* topSpeed = config.GetRobotConfig(1, 1, config.GetRobotMaxLevel(1, 1));
  const auto* topCarry = config.GetRobotConfig(1, 2, config.GetRobotMaxLevel(1, 2));
  ASSERT_TRUE(speed && carry && topSpeed && topCarry);
  const float plainSpeed = static_cast<float>(speed->Value);
  const int plainCarry = static_cast<int>(carry->Value);
  EXPECT_EQ(robot->moveSpeed, plainSpeed);
  // The tuning factor 1.5 acts on the navigation agent only; moveSpeed keeps the value without it.
  // The booster's 1.25 goes into both.
  EXPECT_EQ(robot->agent->speed(), plainSpeed * 1.5f);
  EXPECT_EQ(super->moveSpeed, static_cast<float>(topSpeed->Value));
  EXPECT_EQ(super->maxCarryOreCount, static_cast<int>(topCarry->Value));

  game().UseProp(PropType::AssistantUp);
  EXPECT_EQ(robot->moveSpeed, plainSpeed * 1.25f);
  EXPECT_EQ(robot->agent->speed(), plainSpeed * 1.25f * 1.5f);
  EXPECT_EQ(robot->maxCarryOreCount, plainCarry + 2);
  EXPECT_TRUE(robot->eft_power->gameObject()->activeSelf() && robot->eft_power->isPlaying());
  EXPECT_EQ(super->moveSpeed, static_cast<float>(topSpeed->Value));
  EXPECT_FALSE(super->eft_power->gameObject()->activeSelf());
  // One second more than the 90 s the assistant booster lasts.
  game().buffMgr.Update(91.0f);
  EXPECT_EQ(robot->moveSpeed, plainSpeed);
  EXPECT_EQ(robot->maxCarryOreCount, plainCarry);
  EXPECT_FALSE(robot->eft_power->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game::test
