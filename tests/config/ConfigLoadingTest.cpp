/*
 * Checks how ConfigManager::Init fills its fifteen tables from an asset package, and what it does
 * with empty, missing, malformed or damaged ones. The tests mostly take SampleTables(), change one
 * location, publish the result as the default package GameRes, start Init and run frames until its
 * task ends. They then compare row counts and the logged errors, which the fixture splits into
 * loading errors and table-rule lines. The manager is a singleton, so a test that loops over cases
 * has to clear the tables and the log itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ConfigFixture.h"
#include "engine/assets/AssetPaths.h"
#include "resources/FileOffsetDecryption.h"

namespace config::test {
namespace {

// RowCount finds a table by its position in this list, so a changed order would make the index
// loops below count one table's rows under another's name.
TEST_F(ConfigTest, ConfigsHoldTheFifteenLocationsInOrder) {
  const std::vector<std::string> expected = {
      "Config_AssistantUpgradeConfig", "Config_ConverterUpgradeConfig", "Config_GuideConfig",
      "Config_MainTaskConfig",         "Config_OreBlockConfig",         "Config_OreConfig",
      "Config_ParameterConfig",        "Config_PlayerUpgradeConfig",    "Config_VehicleUpgradeConfig",
      "Config_AssistantUnlockConfig",  "Config_AccountLevelConfig",     "Config_AccountUpgradeConfig",
      "Config_BuildingConfig",         "Config_DailyQuestsConfig",      "Config_ItemConfig"};
  EXPECT_EQ(manager.Configs, expected);
}

// Each table sits in a bundle of its own, so the number of async opens shows how many requests are
// out. No frame runs between Init and the first checks: the requests must start inside the call
// itself.
TEST_F(ConfigTest, AllFifteenRequestsGoOutBeforeAnyCompletes) {
  UsePackage(SampleTables(), /*bundlePerTable=*/true);
  engine::Task<> init = manager.Init();
  EXPECT_EQ(service->asyncOpens, 15) << "every table's bundle is being opened";
  EXPECT_FALSE(init.IsDone());
  EXPECT_FALSE(manager.tablesLoaded());
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(RowCount(manager, i), 0u) << manager.Configs[i] << " stored too early";
  EXPECT_EQ(manager.GetItemConfig(2), nullptr) << "a lookup before Init completes sees an empty table";

  RunUntilDone(init);
  EXPECT_TRUE(init.IsSucceeded());
  // Each sample table has exactly one row, so 1 means loaded once and in the right place.
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(RowCount(manager, i), 1u) << manager.Configs[i];
  EXPECT_TRUE(LoadErrors().empty());
}

// Covers four ways to have no rows: an empty array, blank text, a JSON null and a location that is
// not in the package. None of them may fail Init or keep the other tables from loading.
TEST_F(ConfigTest, EmptyAndMissingTablesAreEmpty) {
  auto tables = SampleTables();
  tables["Config_ItemConfig"] = "[]";
  tables["Config_GuideConfig"] = "  \n";  // no list at all
  tables["Config_OreConfig"] = "null";
  tables.erase("Config_BuildingConfig");
  UsePackage(tables);
  engine::Task<> init = manager.Init();
  RunUntilDone(init);
  EXPECT_TRUE(init.IsSucceeded());
  EXPECT_TRUE(manager.ItemConfig.empty());
  EXPECT_TRUE(manager.GuideConfig.empty());
  EXPECT_TRUE(manager.OreConfig.empty());
  EXPECT_TRUE(manager.BuildingConfig.empty());
  EXPECT_TRUE(manager.tablesLoaded()) << "an empty building table is a loaded one";
  EXPECT_EQ(manager.GetBuildingConfig(8002), nullptr);
  EXPECT_EQ(manager.MainTaskConfig.size(), 1u);
  EXPECT_TRUE(LoadErrors().empty()) << "a missing table is not an error";
}

TEST_F(ConfigTest, AnAssetThatIsNotTextGivesAnEmptyTable) {
  // Added before UsePackage, which puts the remaining tables into the same package and then writes
  // it. The sample text for this location is erased below so that the image is its only content.
  files.Add("config", "Config_ItemConfig", engine::AssetKind::Image, "\x89PNG");
  auto tables = SampleTables();
  tables.erase("Config_ItemConfig");
  UsePackage(tables);
  engine::Task<> init = manager.Init();
  RunUntilDone(init);
  EXPECT_TRUE(init.IsSucceeded());
  EXPECT_TRUE(manager.ItemConfig.empty());
}

TEST_F(ConfigTest, UnknownMembersAreSkippedAndMissingOnesDefault) {
  auto tables = SampleTables();
  // Weight comes after the unknown members, so reading 7 proves that the nested object and its
  // list were skipped as a whole and the reader went on at the right place.
  tables["Config_ItemConfig"] = R"([{"ItemID":4,"Colour":"red","Nested":{"a":[1,2]},"Weight":7},)"
                                R"( {"ItemID":5}, {"ItemID":6,"BuffDuration":30,"Parameters":[1]}])";
  UsePackage(tables);
  engine::Task<> init = manager.Init();
  RunUntilDone(init);
  ASSERT_TRUE(init.IsSucceeded());
  // Has to stop the test on failure, since the rows are indexed right after.
  ASSERT_EQ(manager.ItemConfig.size(), 3u);
  EXPECT_EQ(manager.ItemConfig[0].ItemID, 4) << "rows keep the array's order";
  EXPECT_EQ(manager.ItemConfig[0].Weight, 7);
  const ItemConfigItem& bare = manager.ItemConfig[1];
  EXPECT_EQ(bare.Weight, 0);
  EXPECT_EQ(bare.BuffDuration, 0);
  EXPECT_TRUE(bare.TitleText.empty());
  EXPECT_TRUE(bare.Parameters.empty());
  EXPECT_EQ(manager.ItemConfig[2].Parameters, std::vector<double>{1.0}) << "an integer widens into a double list";
}

// The error line must contain both `location` and `expected`. Text that is not JSON has no element
// to point at, so that case just repeats the location.
struct StrictCase {
  const char* name;
  const char* location;
  const char* text;
  const char* expected;  // part of the error line
};

TEST_F(ConfigTest, EachStrictnessErrorFailsInitWhileTheOtherTablesLoad) {
  // The expected paths count from zero: a null second element is [1], and the 1.5 in the first
  // row's Next list is [0].Next[0]. The out-of-range case uses 3000000000, above the 2147483647
  // that a 32-bit signed integer can hold.
  const std::vector<StrictCase> cases = {
      {"not JSON", "Config_ItemConfig", R"([{"ItemID":1,)", "Config_ItemConfig"},
      {"an object instead of an array", "Config_ItemConfig", R"({"ItemID":1})", "JSON array"},
      {"an element that is not an object", "Config_BuildingConfig", R"([8001])", "[0]"},
      {"a null element", "Config_BuildingConfig", R"([{"BuildingID":8001},null])", "[1]"},
      {"a string where a number is expected", "Config_AccountLevelConfig", R"([{"AccountLevel":"1"}])",
       "[0].AccountLevel"},
      {"a fraction in an integer field", "Config_PlayerUpgradeConfig", R"([{"Level":1.5}])", "[0].Level"},
      {"an integer out of range", "Config_MainTaskConfig", R"([{"TaskID":3000000000}])", "[0].TaskID"},
      {"a number where text is expected", "Config_MainTaskConfig", R"([{"TaskPara":20}])", "[0].TaskPara"},
      {"a fraction in an int list", "Config_GuideConfig", R"([{"Next":[1.5]}])", "[0].Next[0]"},
      {"a string in a double list", "Config_ParameterConfig", R"([{"ParameterValue":["1"]}])", "[0].ParameterValue[0]"},
      {"null for a number", "Config_VehicleUpgradeConfig", R"([{"Value":null}])", "[0].Value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log must be emptied for each case, because LoadErrors reads all of it and an earlier
    // case's line would break the count of one.
    te.log().Clear();
    ClearTables(manager);
    auto tables = SampleTables();
    tables[c.location] = c.text;
    // UsePackage would add to the fixture's one shared package on each pass; a fresh package holds
    // this case's tables alone.
    UseFreshPackage(tables);

    engine::Task<> init = manager.Init();
    RunUntilDone(init);
    EXPECT_TRUE(init.IsFailed());
    // The failure is also kept in the task, and asking for its result throws it.
    EXPECT_THROW(init.Result(), std::exception);
    auto errors = LoadErrors();
    ASSERT_EQ(errors.size(), 1u) << "one error line per failed table";
    EXPECT_NE(errors[0].find(c.location), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    for (size_t i = 0; i < 15; ++i) {
      if (manager.Configs[i] == c.location) {
        EXPECT_EQ(RowCount(manager, i), 0u) << "a failed table stores nothing";
      } else {
        EXPECT_EQ(RowCount(manager, i), 1u) << manager.Configs[i] << " must still load";
      }
    }
  }
}

// A table that can't be read must be reported as failed; passing it off as empty would hide the
// damage.
TEST_F(ConfigTest, ADamagedBundleFailsItsTablesInsteadOfEmptyingThem) {
  auto tables = SampleTables();
  UsePackage(tables, /*bundlePerTable=*/true);
  // Bundles are numbered in location order; t14 is the last location, Config_VehicleUpgradeConfig.
  std::string file = orefield::test::ReadFile(files.BundlePath("t14"));
  // Flips one bit near the end and keeps the file's length. The package is initialized by now, so
  // the damage has to be noticed while Init loads the bundle.
  file[file.size() - 6] ^= 0x01;
  orefield::test::WriteFile(files.BundlePath("t14"), file);
  engine::Task<> init = manager.Init();
  RunUntilDone(init);
  EXPECT_TRUE(init.IsFailed());
  auto errors = LoadErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Config_VehicleUpgradeConfig"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
  EXPECT_EQ(manager.ItemConfig.size(), 1u);
}

TEST_F(ConfigTest, ASecondInitReloadsAndReplacesEveryTable) {
  auto tables = SampleTables();
  UsePackage(tables);
  engine::Task<> first = manager.Init();
  RunUntilDone(first);
  // The extra row makes the two loads distinguishable: keeping the old table would give 2 rows and
  // appending to it 3, so 1 means it was replaced.
  manager.ItemConfig.push_back(ItemConfigItem{});
  engine::Task<> second = manager.Init();
  RunUntilDone(second);
  EXPECT_TRUE(second.IsSucceeded());
  EXPECT_EQ(manager.ItemConfig.size(), 1u);
}

// A broken rule is only reported: unlike a strictness error it leaves Init succeeded and the
// tables marked as loaded.
TEST_F(ConfigTest, BrokenTablesAreNamedAtLoadOneLinePerRuleAndStillLoad) {
  struct Case {
    const char* name;
    const char* location;
    std::string text;
    const char* line;  // one of the rule lines it gives
  };
  // Rows in these lines count from one, so the second of the two 8003 rows is row 2, whereas the
  // paths of strictness errors start at [0].
  const Case cases[] = {
      {"zero-length building table", "Config_BuildingConfig", "", "BuildingConfig: BuildingID 8002 is missing"},
      {"empty building table", "Config_BuildingConfig", "[]", "BuildingConfig: BuildingID 8001 is missing"},
      {"duplicate rows", "Config_BuildingConfig", R"([{"BuildingID":8003,"Costs":5},{"BuildingID":8003,"Costs":5}])",
       "BuildingConfig row 2 (BuildingID 8003): BuildingID appears twice"},
      {"empty truck capacity", "Config_BuildingConfig", R"([{"BuildingID":8002,"TruckCapacity":[]}])",
       "BuildingConfig row 1 (BuildingID 8002): TruckCapacity must be two values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTables(manager);
    te.log().Clear();
    auto tables = SampleTables();
    tables[c.location] = c.text;
    UseFreshPackage(tables);
    engine::Task<> init = manager.Init();
    RunUntilDone(init);
    EXPECT_TRUE(init.IsSucceeded());
    EXPECT_TRUE(manager.tablesLoaded());
    EXPECT_TRUE(LoadErrors().empty());
    const auto rules = RuleErrors();
    // RuleErrors has cut off the common prefix, so a line starts with its table's name. One
    // matching start is enough, since the small sample tables break other rules as well.
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&](const std::string& l) { return l.rfind(c.line, 0) == 0; }))
        << c.line << "\n"
        << ::testing::PrintToString(rules);
    // One line per broken rule: no line twice.
    EXPECT_EQ(std::set<std::string>(rules.begin(), rules.end()).size(), rules.size());
  }
}

TEST_F(ConfigTest, LoadsTheShippedPackage) {
  engine::AssetManager::Reset();
  auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
  // The shipped bundles are opened through FileOffsetDecryption, not through the fixture's own
  // service, which is for the packages written by the tests.
  auto r =
      p.Initialize({engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
  ASSERT_TRUE(r.succeeded) << r.error;
  engine::AssetManager::SetDefaultPackage(p);
  engine::Task<> init = manager.Init();
  RunUntilDone(init);
  ASSERT_TRUE(init.IsSucceeded());
  for (size_t i = 0; i < 15; ++i) EXPECT_GT(RowCount(manager, i), 0u) << manager.Configs[i];
  ASSERT_NE(manager.GetBuildingConfig(8002), nullptr);
  EXPECT_EQ(manager.GetBuildingConfig(8002)->TruckCapacity.size(), 2u);
  ASSERT_NE(manager.GetTaskConfigItem(1001), nullptr);
  EXPECT_EQ(manager.GetTaskConfigItem(1001)->TaskPara, "助理升级建筑");
  // Looks at the unfiltered errors, so the shipped tables must also pass every table rule without
  // a line.
  EXPECT_TRUE(te.Errors().empty());
}

}  // namespace
}  // namespace config::test
