/*
 * Checks ConfigManager's row lookups, level limits, attribute totals and weighted booster pick
 * against rows written straight into its tables, without an engine or a load. Most rows are
 * brace-initialized by position, so they depend on the order of the fields in the config structs.
 * The tables belong to the process-wide manager, and the fixture empties them before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ConfigFixture.h"

namespace config::test {
namespace {

class LookupTest : public ::testing::Test {
 protected:
  ConfigManager& m = ConfigManager::Instance();
  void SetUp() override { ClearTables(m); }
  void TearDown() override { ClearTables(m); }
};

TEST_F(LookupTest, ArgumentOrdersPickTheRightRow) {
  // Rows whose attribute and level are swapped against each other: a lookup that mixes its
  // arguments up finds the wrong one.
  m.PlayerUpgradeConfig = {{1, 3, 0, 13.0}, {3, 1, 0, 31.0}};     // Level, PlayerAttribute
  m.VehicleUpgradeConfig = {{1, 0, 13.0, 3}, {3, 0, 31.0, 1}};    // Level, UpgradeCosts, Value, VehicleAttribute
  // For the key (3, 1) the right row holds 31.0 in this table; swapped arguments would find the
  // other row and give 13.0.
  m.ConverterUpgradeConfig = {{3, 1, 0, 13.0}, {1, 3, 0, 31.0}};  // ConverterAttribute, Level
  m.AccountUpgradeConfig = {{3, 13.0, 1, 0}, {1, 31.0, 3, 0}};    // AccountAttribute, IncreaseValue, Level
  // The rows put the attribute first but GetRobotConfig takes the assistant first: (1, 2, 3) means
  // the row {2, 1, 3} with 123.0, and mixing up the first two would give 213.0.
  m.AssistantUpgradeConfig = {{2, 1, 3, 0, 123.0}, {1, 2, 3, 0, 213.0}, {2, 3, 1, 0, 321.0}};  // attr, id, level
  ASSERT_NE(m.GetPlayerConfig(3, 1), nullptr);
  EXPECT_EQ(m.GetPlayerConfig(3, 1)->Value, 31.0) << "level 3 of attribute 1";
  EXPECT_EQ(m.GetCarConfig(3, 1)->Value, 31.0);
  EXPECT_EQ(m.GetConverterConfigItem(3, 1)->Value, 31.0);
  EXPECT_EQ(m.GetAccountUpgradeConfigItem(1, 3)->IncreaseValue, 31.0) << "attribute 1 at level 3";
  EXPECT_EQ(m.GetRobotConfig(1, 2, 3)->Value, 123.0) << "assistant 1, attribute 2, level 3";
  EXPECT_EQ(m.GetRobotConfig(2, 1, 3)->Value, 213.0);
  EXPECT_EQ(m.GetRobotConfig(3, 2, 1)->Value, 321.0);
  // No row has assistant 1, attribute 3 and level 2, though the same three numbers occur in other
  // orders.
  EXPECT_EQ(m.GetRobotConfig(1, 3, 2), nullptr);
}

// Each pair of rows shares a key and differs in one checked value, which tells whether the first
// or the second row answered.
TEST_F(LookupTest, DuplicateKeysAnswerTheFirstRow) {
  m.BuildingConfig = {{8002, "first", 10, 0, {1, 2}, ""}, {8002, "second", 20, 0, {3, 4}, ""}};
  m.ItemConfig.resize(2);
  m.ItemConfig[0].ItemID = m.ItemConfig[1].ItemID = 7;
  m.ItemConfig[1].Weight = 99;
  m.GuideConfig.resize(2);
  m.GuideConfig[0].GuideID = m.GuideConfig[1].GuideID = 10002;
  m.GuideConfig[1].ConditionPara = "9";
  m.MainTaskConfig = {{5, 1, 0, "a", 1001, "x", 1}, {6, 0, 0, "b", 1001, "y", 1}};
  m.DailyQuestConfigItems = {{1, 1, "", 1, 100, "", 0}, {1, 2, "", 1, 200, "", 0}};
  m.AssistantUnlockConfig = {{1, 0, 1}, {1, 500, 2}};
  m.AccountLevelConfig = {{1, 60}, {1, 90}};
  m.ParameterConfig = {{8, {1.0}}, {8, {2.0}}};
  EXPECT_EQ(m.GetBuildingConfig(8002)->Costs, 10);
  EXPECT_EQ(m.GetItemConfig(7)->Weight, 0);
  EXPECT_EQ(m.GetGuideConfig(10002)->ConditionPara, "");
  EXPECT_EQ(m.GetTaskConfigItem(1001)->Exp, 5);
  EXPECT_EQ(m.GetDailyQuestConfigItem(1)->RewardsMoney, 100);
  EXPECT_EQ(m.GetAssistantUnlockConfigItem(1)->UnlockCosts, 0);
  EXPECT_EQ(m.GetAccountLevelConfigItem(1)->TotalExp, 60);
  EXPECT_EQ(m.GetParameterConfig(8).ParameterValue, std::vector<double>{1.0});
  // The pointer leads into the table's vector, so it must not be used after that table is cleared,
  // resized or loaded again.
  EXPECT_EQ(m.GetBuildingConfig(8002), &m.BuildingConfig[0]) << "the table's own row, not a copy";
}

// The limit starts from 0 and only a greater level raises it, so 0 can mean no rows at all as well
// as no level above zero.
TEST_F(LookupTest, MaxLevelsIgnoreLevelsAtOrBelowZero) {
  m.PlayerUpgradeConfig = {{0, 1, 0, 0}, {-2, 1, 0, 0}, {0, 2, 0, 0}, {2, 2, 0, 0}, {5, 2, 0, 0}, {3, 2, 0, 0}};
  EXPECT_EQ(m.GetPlayerMaxLevel(1), 0) << "only level 0 rows";
  EXPECT_EQ(m.GetPlayerMaxLevel(2), 5) << "the greatest, not the last";
  EXPECT_EQ(m.GetPlayerMaxLevel(3), 0) << "no rows";
  m.VehicleUpgradeConfig = {{4, 0, 0, 4}, {2, 0, 0, 4}};
  EXPECT_EQ(m.GetCarMaxLevel(4), 4);
  // The rows are attribute, assistant, level, while the call takes the assistant first: (2, 1)
  // finds level 8, and swapped it would find 7.
  m.AssistantUpgradeConfig = {{1, 1, 6, 0, 0}, {1, 2, 8, 0, 0}, {2, 1, 7, 0, 0}};
  EXPECT_EQ(m.GetRobotMaxLevel(1, 1), 6);
  EXPECT_EQ(m.GetRobotMaxLevel(2, 1), 8);
  EXPECT_EQ(m.GetRobotMaxLevel(4, 1), 0);
}

// Unlike the other limits this one depends on row order: levels 1, 2, 3, 2 give 2, not 3. The
// account table therefore has to be kept in ascending order for the answer to be its highest
// level.
TEST_F(LookupTest, AccountMaxLevelIsTheLastRowsLevel) {
  EXPECT_EQ(m.GetAccountMaxLevel(), 0) << "an empty table";
  m.AccountLevelConfig = {{1, 10}, {2, 10}, {3, 10}, {2, 10}};
  EXPECT_EQ(m.GetAccountMaxLevel(), 2);
}

TEST_F(LookupTest, AccountTotalsAreSinglePrecisionSums) {
  // 2^24 + 1 + 1 is exact in double but each +1 is lost in single precision.
  m.AccountUpgradeConfig = {{4, 16777216.0, 1, 0}, {4, 1.0, 2, 0}, {4, 1.0, 3, 0}, {5, 1000.0, 1, 0}};
  EXPECT_EQ(m.GetAccountAttrTotalValue(4, 3), 16777216.0f);
  // For attribute 1 up to level 2 the sum is 0.5 + 0.25 + 0.125 = 0.875; the level 3 row and
  // attribute 2 stay out. These fractions are exact in single precision, so comparing with
  // EXPECT_EQ is sound.
  m.AccountUpgradeConfig = {{1, 0.5, 0, 0}, {1, 0.25, 1, 0}, {1, 0.125, 2, 0}, {2, 8.0, 1, 0}, {1, 1.0, 3, 0}};
  EXPECT_EQ(m.GetAccountAttrTotalValue(1, 0), 0.5f) << "a level 0 row counts at level 0";
  EXPECT_EQ(m.GetAccountAttrTotalValue(1, 2), 0.875f) << "rows up to the level, other attributes ignored";
  EXPECT_EQ(m.GetAccountAttrTotalValue(1, -1), 0.0f);
  EXPECT_EQ(m.GetAccountAttrTotalValue(3, 9), 0.0f);
}

// This lookup returns a record by value, so a missing type gives no null pointer: callers have to
// look for an empty ParameterValue before indexing it.
TEST_F(LookupTest, AMissingParameterIsTheEmptyRecord) {
  m.ParameterConfig = {{1, {10, 15}}};
  ParameterConfigItem missing = m.GetParameterConfig(6);
  EXPECT_EQ(missing.ParameterType, 0);
  EXPECT_TRUE(missing.ParameterValue.empty());
  ParameterConfigItem copy = m.GetParameterConfig(1);
  copy.ParameterValue.push_back(99);
  EXPECT_EQ(m.ParameterConfig[0].ParameterValue.size(), 2u) << "the parameter lookup hands out a copy";
}

// The building row's text is no number and still gives 1. Other rows have their text read as a
// number, with spaces around it accepted (" 25 " gives 25), and text without a number throws.
TEST_F(LookupTest, NeedNumReadsTheCountExceptForBuildings) {
  MainTaskConfigItem building{0, 0, 0, "", 1002, "玩家升级建筑", 1};
  EXPECT_EQ(building.NeedNum(), 1);
  MainTaskConfigItem count{0, 0, 0, "", 2001, " 25 ", 3};
  EXPECT_EQ(count.NeedNum(), 25);
  MainTaskConfigItem words{0, 0, 0, "", 2001, "many", 3};
  EXPECT_ANY_THROW(words.NeedNum());
}

// Replacing the random draw with a fixed `r` makes each pick repeatable and shows the total that
// the draw was asked for.
struct PickCase {
  const char* name;
  bool inCar;
  bool crystal;
  int r;         // the injected draw
  int expected;  // ItemID, 0 for none
  int total;     // the total weight the draw is asked for (0: not asked)
};

// Each candidate owns a band as wide as its weight, in table order. In the car with the crystal
// open, item 1 has draws 0 to 9, item 5 has 10 to 39 and item 2 has 40 to 59, 60 in total. With it
// locked, item 5 drops out, item 2 moves to 10 to 29 and the total is 30. On foot, item 6 has 0 to
// 14, item 7 an empty band and item 8 has 15 to 19.
TEST_F(LookupTest, TheBoosterPickWalksTheRunningWeights) {
  m.ItemConfig.resize(7);
  const int rows[7][3] = {{1, 1, 10}, {5, 1, 30}, {2, 1, 20}, {11, 1, 50}, {6, 2, 15}, {7, 2, 0}, {8, 2, 5}};
  for (size_t i = 0; i < 7; ++i) {  // ItemID, DropType, Weight
    m.ItemConfig[i].ItemID = rows[i][0];
    m.ItemConfig[i].DropType = rows[i][1];
    m.ItemConfig[i].Weight = rows[i][2];
  }
  const std::vector<PickCase> cases = {
      {"in the car, first band", true, false, 0, 1, 30},
      {"in the car, last of the first band", true, false, 9, 1, 30},
      {"in the car, crystal locked skips item 5", true, false, 10, 2, 30},
      {"in the car, crystal open", true, true, 10, 5, 60},
      {"in the car, crystal open, last", true, true, 59, 2, 60},
      {"on foot", false, true, 0, 6, 20},
      {"on foot, a zero weight is never picked", false, true, 15, 8, 20},
  };
  for (const auto& c : cases) {
    // Starts at 0 for each case, so a pick that never called the draw could not pass with the
    // previous case's total.
    int askedTotal = 0;
    const ItemConfigItem* pick = m.PickRandomItem(c.inCar, c.crystal, [&](int total) {
      askedTotal = total;
      return c.r;
    });
    ASSERT_NE(pick, nullptr) << c.name;
    EXPECT_EQ(pick->ItemID, c.expected) << c.name;
    EXPECT_EQ(askedTotal, c.total) << c.name << ": item 11 never counts";
  }
}

// A draw function is never asked for a number out of a total of zero, so it needs no case for an
// empty range.
TEST_F(LookupTest, TheBoosterPickFindsNothingWithoutCandidatesOrWeight) {
  bool drawn = false;
  auto draw = [&](int) {
    drawn = true;
    return 0;
  };
  EXPECT_EQ(m.PickRandomItem(true, true, draw), nullptr) << "an empty table";
  m.ItemConfig.resize(3);
  m.ItemConfig[0] = {0, "", 1, 11, "", {}, "", 0, 40};  // the fixed booster only
  m.ItemConfig[1] = {0, "", 2, 6, "", {}, "", 0, 0};    // on foot, weight 0
  m.ItemConfig[2] = {0, "", 3, 2, "", {}, "", 0, 50};   // DropType 3: never at random
  EXPECT_EQ(m.PickRandomItem(true, true, draw), nullptr);
  EXPECT_EQ(m.PickRandomItem(false, true, draw), nullptr);
  // The flag is not reset between the calls, so this one check covers all three picks.
  EXPECT_FALSE(drawn) << "no draw is made when nothing can be picked";
}

}  // namespace
}  // namespace config::test
