/*
 * Holds the shipped tables to the lint and to a few direct checks, then turns round and tests the
 * lint itself. The tables are loaded once and shared by the tests. Each breakage is applied to a
 * copy, linted, and matched against part of the message that must name it, so the shared set has
 * to stay unchanged. The last two tests edit the JSON source text instead, which sends the change
 * through the decoder first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TableLint.h"
#include "config/ConfigManager.h"
#include "support/TestPackage.h"

namespace config::lint {
namespace {

// Every line begins with a break and an indent, so the result can follow a sentence directly; an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// Looks for the text anywhere inside a line, so a case may quote only the telling part of a
// message, and further lines in the list do no harm.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != std::string::npos; });
}

const TableSet& Shipped() {
  // Loaded on the first call and kept until the process ends. If loading throws, the static stays
  // uninitialised, so the calling test fails and the next call tries again.
  static const TableSet tables = LoadShippedTables();
  return tables;
}

TEST(ShippedTables, PassTheLint) {
  auto issues = Lint(Shipped());
  EXPECT_TRUE(issues.empty()) << "the shipped tables break rules the game relies on:" << Joined(issues);
}

TEST(ShippedTables, EveryTableHasRows) {
  const TableSet& t = Shipped();
  const std::vector<std::pair<const char*, size_t>> sizes = {
      {"AssistantUpgradeConfig", t.AssistantUpgradeConfig.size()},
      {"ConverterUpgradeConfig", t.ConverterUpgradeConfig.size()},
      {"GuideConfig", t.GuideConfig.size()},
      {"MainTaskConfig", t.MainTaskConfig.size()},
      {"OreBlockConfig", t.OreBlockConfig.size()},
      {"OreConfig", t.OreConfig.size()},
      {"ParameterConfig", t.ParameterConfig.size()},
      {"PlayerUpgradeConfig", t.PlayerUpgradeConfig.size()},
      {"VehicleUpgradeConfig", t.VehicleUpgradeConfig.size()},
      {"AssistantUnlockConfig", t.AssistantUnlockConfig.size()},
      {"AccountLevelConfig", t.AccountLevelConfig.size()},
      {"AccountUpgradeConfig", t.AccountUpgradeConfig.size()},
      {"BuildingConfig", t.BuildingConfig.size()},
      {"DailyQuestsConfig", t.DailyQuestConfigItems.size()},
      {"ItemConfig", t.ItemConfig.size()}};
  // An EXPECT in the loop lets one run name every empty table instead of stopping at the first.
  for (const auto& [name, size] : sizes) EXPECT_GT(size, 0u) << name;
}

TEST(ShippedTables, TheMainTaskChainRunsTenTasksOrMore) {
  const auto& rows = Shipped().MainTaskConfig;
  auto start = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.IsDisplay > 0; });
  ASSERT_NE(start, rows.end());
  int length = 0;
  // The set makes the walk finite: inserting an id a second time fails and ends the loop, so a
  // chain 1001, 1002, 1001 counts as 2. A NextTask of 0 or less ends it in the ordinary way.
  std::set<int> seen;
  for (int id = start->TaskID; id > 0 && seen.insert(id).second; ++length) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.TaskID == id; });
    // Stops the test before the iterator is read when NextTask names no row.
    ASSERT_NE(it, rows.end());
    id = it->NextTask;
  }
  EXPECT_GE(length, 10);
}

// One way of spoiling good tables. The function changes the set it is given in place, so it must
// be handed a copy.
struct Breakage {
  const char* name;
  std::function<void(TableSet&)> breakIt;
  const char* message;  // part of the lint line that must name it
};

// Returns a reference into the vector, so an assignment through it changes the copy under test; it
// holds only until the vector is resized. A missing row throws, because the case would otherwise
// have nothing to break.
template <typename Row, typename Pred>
Row& RowOf(std::vector<Row>& rows, Pred pred) {
  auto it = std::find_if(rows.begin(), rows.end(), pred);
  if (it == rows.end()) throw std::logic_error("the shipped table lacks the row the case breaks");
  return *it;
}

// Removes every matching row and keeps the others in order: remove_if moves them to the front and
// erase cuts off the tail. Without a match it changes nothing and reports nothing.
template <typename Row, typename Pred>
void Erase(std::vector<Row>& rows, Pred pred) {
  rows.erase(std::remove_if(rows.begin(), rows.end(), pred), rows.end());
}

TEST(ShippedTables, BrokenCopiesFailTheLintWithTheirMessage) {
  const std::vector<Breakage> cases = {
      {"a missing parameter",
       [](TableSet& t) { Erase(t.ParameterConfig, [](auto& r) { return r.ParameterType == 10; }); },
       "ParameterConfig: parameter 10 is missing"},
      {"a parameter without value",
       [](TableSet& t) {
         // The message counts rows from 1 and gives the key separately: the row with ParameterType
         // 8 is the fourth in the table.
         RowOf(t.ParameterConfig, [](auto& r) { return r.ParameterType == 8; }).ParameterValue.clear();
       },
       "ParameterConfig row 4 (ParameterType 8): ParameterValue has no value"},
      {"a missing item", [](TableSet& t) { Erase(t.ItemConfig, [](auto& r) { return r.ItemID == 11; }); },
       "ItemConfig: ItemID 11 is missing"},
      {"a negative weight", [](TableSet& t) { RowOf(t.ItemConfig, [](auto& r) { return r.ItemID == 3; }).Weight = -1; },
       "ItemConfig row 3 (ItemID 3): Weight must not be negative"},
      {"a booster without its second strength",
       [](TableSet& t) { RowOf(t.ItemConfig, [](auto& r) { return r.ItemID == 9; }).Parameters.resize(1); },
       "(ItemID 9): Parameters needs 2 value(s), has 1"},
      {"a missing building", [](TableSet& t) { Erase(t.BuildingConfig, [](auto& r) { return r.BuildingID == 8009; }); },
       "BuildingConfig: BuildingID 8009 is missing"},
      {"an empty truck range",
       [](TableSet& t) {
         // Both values are above the lower limit of 1, but 30 < 30 is false, so the range holds
         // nothing.
         RowOf(t.BuildingConfig, [](auto& r) { return r.BuildingID == 8002; }).TruckCapacity = {30, 30};
       },
       "(BuildingID 8002): TruckCapacity must be two values with 1 <= [0] < [1]"},
      {"a truck of capacity 0",
       [](TableSet& t) {
         // The order is right this time, 0 < 5, so only the lower limit of 1 can reject it.
         RowOf(t.BuildingConfig, [](auto& r) { return r.BuildingID == 8007; }).TruckCapacity = {0, 5};
       },
       "(BuildingID 8007): TruckCapacity"},
      {"a free building for sale",
       [](TableSet& t) { RowOf(t.BuildingConfig, [](auto& r) { return r.BuildingID == 8005; }).Costs = 0; },
       "(BuildingID 8005): a building for sale needs Costs above 0"},
      {"a gap in the levels",
       [](TableSet& t) {
         Erase(t.VehicleUpgradeConfig, [](auto& r) { return r.VehicleAttribute == 2 && r.Level == 3; });
       },
       "VehicleUpgradeConfig: VehicleAttribute 2 lacks level 3"},
      {"an attribute without rows",
       [](TableSet& t) { Erase(t.ConverterUpgradeConfig, [](auto& r) { return r.ConverterAttribute == 2; }); },
       "ConverterUpgradeConfig: ConverterAttribute 2 has no rows"},
      {"an assistant without speed levels",
       [](TableSet& t) {
         Erase(t.AssistantUpgradeConfig, [](auto& r) { return r.AssistantID == 3 && r.AssistantAttribute == 1; });
       },
       "AssistantUpgradeConfig: assistant 3 attribute 1 has no rows"},
      {"a repeated level", [](TableSet& t) { t.PlayerUpgradeConfig.push_back(t.PlayerUpgradeConfig.front()); },
       "level 1 appears twice"},
      {"a paid first tutorial upgrade",
       [](TableSet& t) {
         RowOf(t.VehicleUpgradeConfig, [](auto& r) { return r.VehicleAttribute == 4 && r.Level == 1; }).UpgradeCosts =
             5;
       },
       "(attribute 4 level 1): UpgradeCosts must be 0"},
      {"a converter that never waits", [](TableSet& t) { t.ConverterUpgradeConfig.front().Value = 0; },
       "Value must be above 0"},
      {"account levels out of order", [](TableSet& t) { std::swap(t.AccountLevelConfig[1], t.AccountLevelConfig[2]); },
       "AccountLevelConfig row 2 (AccountLevel 3): levels must run 1 to the top in row order"},
      {"a level that needs no experience", [](TableSet& t) { t.AccountLevelConfig.back().TotalExp = 0; },
       "TotalExp must be above 0"},
      {"a fifth assistant",
       [](TableSet& t) {
         // Ids 1 to 4 are all still present, so the rule has to reject an extra id and not just
         // look for missing ones.
         t.AssistantUnlockConfig.push_back({5, 100, 1});
       },
       "AssistantUnlockConfig: the assistant ids must be exactly 1, 2, 3 and 4"},
      {"a first assistant for advertisements only",
       [](TableSet& t) { RowOf(t.AssistantUnlockConfig, [](auto& r) { return r.AssistantID == 1; }).UnlockType = 2; },
       "(AssistantID 1): assistant 1 must be hired for money at cost 0"},
      {"a quest without target", [](TableSet& t) { t.DailyQuestConfigItems.front().Para = 0; },
       "DailyQuestsConfig row 1 (QuestID 1): Para must be at least 1"},
      {"a quest type no quest has",
       [](TableSet& t) { Erase(t.DailyQuestConfigItems, [](auto& r) { return r.QuestType == 5; }); },
       "DailyQuestsConfig: no quest of QuestType 5"},
      {"two starting tasks", [](TableSet& t) { t.MainTaskConfig.back().IsDisplay = 1; },
       "MainTaskConfig: exactly one row needs IsDisplay > 0, found 2"},
      {"a next task that does not exist", [](TableSet& t) { t.MainTaskConfig.back().NextTask = 9999; },
       "NextTask 9999 names no task"},
      {"a cycle", [](TableSet& t) { t.MainTaskConfig.back().NextTask = t.MainTaskConfig[1].TaskID; },
       "the NextTask chain runs in a cycle"},
      {"a count that is no number",
       [](TableSet& t) { RowOf(t.MainTaskConfig, [](auto& r) { return r.TaskType != 1; }).TaskPara = "ten"; },
       "TaskPara 'ten' must be a whole number of at least 1"},
      {"a renamed building task",
       [](TableSet& t) { RowOf(t.MainTaskConfig, [](auto& r) { return r.TaskID == 1002; }).TaskPara = "Player"; },
       "(TaskID 1002): must be TaskType 1 with TaskPara"},
      {"a missing guide row", [](TableSet& t) { Erase(t.GuideConfig, [](auto& r) { return r.GuideID == 19003; }); },
       "GuideConfig: GuideID 19003 (a tutorial step) is missing"},
      {"a count in words",
       [](TableSet& t) { RowOf(t.GuideConfig, [](auto& r) { return r.GuideID == 10004; }).ConditionPara = "fifteen"; },
       "(GuideID 10004): ConditionPara 'fifteen' must be a decimal number"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one breakage from showing up in the next.
    TableSet copy = Shipped();
    c.breakIt(copy);
    auto issues = Lint(copy);
    // Only the presence of the message counts, since one change may break several rules. On a
    // failure the whole list is printed.
    EXPECT_TRUE(AnyContains(issues, c.message))
        << c.name << ": expected \"" << c.message << "\", got" << Joined(issues);
  }
}

TEST(ShippedTables, ABrokenJsonCopyOfATableFailsTheLint) {
  // The source text of the task table with its last task pointing back at the first.
  std::string text =
      orefield::test::ReadFile(std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Config/MainTaskConfig.json");
  // Searching from the end finds the last link that is 0. The search text is 13 characters long,
  // the length replaced below, so the JSON around it stays valid.
  auto at = text.rfind("\"NextTask\": 0");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 13, "\"NextTask\": 1001");
  TableSet copy = Shipped();
  // Only the task table is replaced; the other tables remain the shipped ones, so any rule that
  // spans tables still sees matching data.
  copy.MainTaskConfig = ConfigManager::DecodeTable<MainTaskConfigItem>(text);
  auto issues = Lint(copy);
  EXPECT_TRUE(AnyContains(issues, "MainTaskConfig row 1 (TaskID 1001): the NextTask chain runs in a cycle"))
      << Joined(issues);
}

TEST(ShippedTables, ACountWrittenAsANumberWhereTheRecordSaysTextIsRejected) {
  std::string text =
      orefield::test::ReadFile(std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Config/MainTaskConfig.json");
  // The 16 characters replaced include the quotes around 10, which turns a JSON string into a
  // number and leaves the value the same. The assertion catches a source text that no longer has
  // this spelling.
  auto at = text.find("\"TaskPara\": \"10\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 16, "\"TaskPara\": 10");
  try {
    ConfigManager::DecodeTable<MainTaskConfigItem>(text);
    // Reached only when decoding returns normally. The failure is recorded by hand because the
    // catch block that holds the check would then never run.
    ADD_FAILURE() << "a number for TaskPara was accepted";
  } catch (const framework::JsonError& e) {
    // The path counts from 0, so [3] is the fourth row, the first whose TaskPara is written as
    // "10".
    EXPECT_EQ(e.path(), "[3].TaskPara") << e.what();
  }
}

}  // namespace
}  // namespace config::lint
