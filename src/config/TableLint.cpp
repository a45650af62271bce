/*
 * Checks the loaded tables against the rules the game relies on and returns one line of text per
 * broken rule; it changes no table. Lint makes the list and a Report that appends to it, then
 * passes the Report and the tables to one check after another. A check notes a broken rule and
 * goes on, so one run can list many. The checks do not depend on each other, and their order only
 * sets the order of the lines.
 */
#include "config/TableLint.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "framework/util/ConvertUtil.h"

namespace config::lint {
namespace {

class Report {
 public:
  explicit Report(std::vector<std::string>& out) : out_(out) {}
  void Table(const std::string& table, const std::string& rule) { out_.push_back(table + ": " + rule); }
  // row is the zero-based index and is printed from 1: index 0 reads "row 1".
  void Row(const std::string& table, size_t row, const std::string& key, const std::string& rule) {
    out_.push_back(fmt::format("{} row {} ({}): {}", table, row + 1, key, rule));
  }

 private:
  std::vector<std::string>& out_;
};

// Rests on Str2Int throwing for text it cannot convert. On false, value keeps what the caller put
// in.
bool IsDecimal(const std::string& text, int& value) {
  try {
    value = framework::ConvertUtil::Str2Int(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Levels of one attribute (and owner) must run 1, 2, ..., max without gaps or repeats.
template <typename Row, typename KeyOf, typename Describe>
void CheckLevels(Report& r, const std::string& table, const std::vector<Row>& rows, KeyOf keyOf, Describe describe,
                 const std::vector<int>& requiredKeys) {
  // Keeps the row index beside the level, so a line can still name the row after the sort.
  std::map<int, std::vector<std::pair<int, size_t>>> levels;  // key -> (level, row)
  for (size_t i = 0; i < rows.size(); ++i) levels[keyOf(rows[i])].push_back({rows[i].Level, i});
  // Uses count, not [], because [] would add an empty entry for the missing key.
  for (int key : requiredKeys) {
    if (!levels.count(key)) r.Table(table, fmt::format("{} has no rows", describe(key)));
  }
  for (auto& [key, list] : levels) {
    // Sorts by level and then by row index, so a repeat is reported on the later row and file
    // order does not matter.
    std::sort(list.begin(), list.end());
    // The next level that should come. For levels 0, 1, 2, 2, 4: 0 is reported and leaves expected
    // at 1; 1 and 2 move it to 3; the second 2 is reported as a repeat; 4 is not 3, so level 3 is
    // reported missing and expected becomes 5.
    int expected = 1;
    for (size_t j = 0; j < list.size(); ++j) {
      auto [level, row] = list[j];
      if (level < 1) {
        r.Row(table, row, describe(key), fmt::format("Level {} is below 1", level));
        continue;
      }
      if (j > 0 && level == list[j - 1].first) {
        r.Row(table, row, describe(key), fmt::format("level {} appears twice", level));
        continue;
      }
      if (level != expected)
        r.Table(table, fmt::format("{} lacks level {} (levels must run from 1 without gaps)", describe(key), expected));
      // Goes on from the level found, so a wide gap gives one line, not one per missing level.
      expected = level + 1;
    }
  }
}

template <typename Row>
void CheckCosts(Report& r, const std::string& table, const std::vector<Row>& rows,
                const std::function<std::string(const Row&)>& key) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].UpgradeCosts < 0) r.Row(table, i, key(rows[i]), "UpgradeCosts must not be negative");
  }
}

// Looks at the first row of each listed id, the same row GetParameterConfig answers with; later
// duplicates are not checked.
void LintParameters(Report& r, const TableSet& t) {
  for (int id : {1, 6, 7, 8, 9, 10, 11, 12}) {
    auto it = std::find_if(t.ParameterConfig.begin(), t.ParameterConfig.end(),
                           [&](const auto& p) { return p.ParameterType == id; });
    if (it == t.ParameterConfig.end()) {
      r.Table("ParameterConfig", fmt::format("parameter {} is missing", id));
      continue;
    }
    size_t row = static_cast<size_t>(it - t.ParameterConfig.begin());
    std::string key = fmt::format("ParameterType {}", id);
    if (it->ParameterValue.empty()) r.Row("ParameterConfig", row, key, "ParameterValue has no value");
    // Display layers and scripted truck capacities are counts: at least 1.
    if (id == 1 || id == 10 || id == 11) {
      // Written as !(v >= 1) so that NaN fails too.
      for (double v : it->ParameterValue)
        if (!(v >= 1)) r.Row("ParameterConfig", row, key, fmt::format("the value {} must be a count of at least 1", v));
    }
    if (id == 8 || id == 9) {
      for (double v : it->ParameterValue)
        if (!(v > 0)) r.Row("ParameterConfig", row, key, "a speed factor must be above 0");
    }
  }
}

// The BuffDuration limit comes from the millisecond range: 2147483 s is 2147483000 ms, still below
// 2147483647, while 2147484 s would pass it.
void LintItems(Report& r, const TableSet& t) {
  for (int id = 1; id <= 11; ++id) {
    if (std::none_of(t.ItemConfig.begin(), t.ItemConfig.end(), [&](const auto& i) { return i.ItemID == id; }))
      r.Table("ItemConfig", fmt::format("ItemID {} is missing", id));
  }
  for (size_t i = 0; i < t.ItemConfig.size(); ++i) {
    const auto& item = t.ItemConfig[i];
    std::string key = fmt::format("ItemID {}", item.ItemID);
    // PickRandomItem adds the weights up, and a negative one would pull the running sum back and
    // take chance away from other rows.
    if (item.Weight < 0) r.Row("ItemConfig", i, key, "Weight must not be negative");
    // Durations become milliseconds in 32 bits.
    if (item.BuffDuration < 0 || item.BuffDuration > 2147483)
      r.Row("ItemConfig", i, key, "BuffDuration must be 0 to 2147483 seconds");
    size_t needed = item.ItemID == 9 ? 2 : (item.ItemID >= 2 && item.ItemID <= 8 ? 1 : 0);
    if (item.Parameters.size() < needed)
      r.Row("ItemConfig", i, key, fmt::format("Parameters needs {} value(s), has {}", needed, item.Parameters.size()));
    if (item.TitleText.empty() || item.ContentText.empty())
      r.Row("ItemConfig", i, key, "TitleText and ContentText must name localization keys");
  }
}

// Two passes: the first finds repeated ids in the whole table, the second tests the required ids
// on their first row, which is the one GetBuildingConfig returns.
void LintBuildings(Report& r, const TableSet& t) {
  std::set<int> seen;
  for (size_t i = 0; i < t.BuildingConfig.size(); ++i) {
    const int id = t.BuildingConfig[i].BuildingID;
    if (!seen.insert(id).second)
      r.Row("BuildingConfig", i, fmt::format("BuildingID {}", id), "BuildingID appears twice");
  }
  for (int id : {8001, 8002, 8003, 8004, 8005, 8006, 8007, 8009}) {
    auto it = std::find_if(t.BuildingConfig.begin(), t.BuildingConfig.end(),
                           [&](const auto& b) { return b.BuildingID == id; });
    if (it == t.BuildingConfig.end()) {
      r.Table("BuildingConfig", fmt::format("BuildingID {} is missing", id));
      continue;
    }
    size_t row = static_cast<size_t>(it - t.BuildingConfig.begin());
    std::string key = fmt::format("BuildingID {}", id);
    // Zero is allowed here, which matters for 8001 and 8002. From 8003 up a negative price breaks
    // this rule and the next, and gives two lines.
    if (it->Costs < 0) r.Row("BuildingConfig", row, key, "Costs must not be negative");
    // The tutorial sells these; their purchase bar divides by the price.
    if (id >= 8003 && it->Costs <= 0) r.Row("BuildingConfig", row, key, "a building for sale needs Costs above 0");
    if (id == 8002 || id == 8007) {
      const auto& c = it->TruckCapacity;
      // The size comes first, so [0] and [1] are read only when both exist. {3, 4} passes and
      // leaves only 3 to choose; {3, 3} fails because it leaves no whole number at all.
      if (c.size() != 2 || !(c[0] >= 1 && c[0] < c[1]))
        r.Row("BuildingConfig", row, key, "TruckCapacity must be two values with 1 <= [0] < [1] ([1] is exclusive)");
    }
  }
}

// The assistants' key for CheckLevels is AssistantID * 10 + AssistantAttribute: assistant 3,
// attribute 2 becomes 32, and 32 / 10 and 32 % 10 give the two back for the message. This holds
// while the attribute stays within 0 to 9.
void LintUpgrades(Report& r, const TableSet& t) {
  auto attr = [](const char* what) { return [what](int a) { return fmt::format("{} {}", what, a); }; };
  CheckLevels(r, "VehicleUpgradeConfig", t.VehicleUpgradeConfig, [](const auto& x) { return x.VehicleAttribute; },
              attr("VehicleAttribute"), {1, 2, 3, 4, 5});
  CheckLevels(r, "PlayerUpgradeConfig", t.PlayerUpgradeConfig, [](const auto& x) { return x.PlayerAttribute; },
              attr("PlayerAttribute"), {1, 2});
  CheckLevels(r, "ConverterUpgradeConfig", t.ConverterUpgradeConfig, [](const auto& x) { return x.ConverterAttribute; },
              attr("ConverterAttribute"), {1, 2});
  CheckLevels(r, "AccountUpgradeConfig", t.AccountUpgradeConfig, [](const auto& x) { return x.AccountAttribute; },
              attr("AccountAttribute"), {1, 2, 3, 4, 5, 6});
  // Assistants: one key per (id, attribute).
  CheckLevels(
      r, "AssistantUpgradeConfig", t.AssistantUpgradeConfig,
      [](const auto& x) { return x.AssistantID * 10 + x.AssistantAttribute; },
      [](int k) { return fmt::format("assistant {} attribute {}", k / 10, k % 10); }, {11, 12, 21, 22, 31, 32, 41, 42});

  // The row type is spelled out because it cannot be deduced from a lambda against a std::function
  // parameter.
  CheckCosts<VehicleUpgradeConfigItem>(r, "VehicleUpgradeConfig", t.VehicleUpgradeConfig, [](const auto& x) {
    return fmt::format("attribute {} level {}", x.VehicleAttribute, x.Level);
  });
  CheckCosts<PlayerUpgradeConfigItem>(r, "PlayerUpgradeConfig", t.PlayerUpgradeConfig, [](const auto& x) {
    return fmt::format("attribute {} level {}", x.PlayerAttribute, x.Level);
  });
  CheckCosts<ConverterUpgradeConfigItem>(r, "ConverterUpgradeConfig", t.ConverterUpgradeConfig, [](const auto& x) {
    return fmt::format("attribute {} level {}", x.ConverterAttribute, x.Level);
  });
  CheckCosts<AssistantUpgradeConfigItem>(r, "AssistantUpgradeConfig", t.AssistantUpgradeConfig, [](const auto& x) {
    return fmt::format("assistant {} attribute {} level {}", x.AssistantID, x.AssistantAttribute, x.Level);
  });
  // A loop of its own, since these rows name their price StarsCosts, not UpgradeCosts as
  // CheckCosts expects.
  for (size_t i = 0; i < t.AccountUpgradeConfig.size(); ++i) {
    const auto& x = t.AccountUpgradeConfig[i];
    if (x.StarsCosts < 0)
      r.Row("AccountUpgradeConfig", i, fmt::format("attribute {} level {}", x.AccountAttribute, x.Level),
            "StarsCosts must not be negative");
  }
  // The converter waits Value seconds between steps: a zero would spin.
  for (size_t i = 0; i < t.ConverterUpgradeConfig.size(); ++i) {
    const auto& x = t.ConverterUpgradeConfig[i];
    if (!(x.Value > 0))
      r.Row("ConverterUpgradeConfig", i, fmt::format("attribute {} level {}", x.ConverterAttribute, x.Level),
            "Value must be above 0");
  }
  // Tutorial steps 10009-10012 offer the first four vehicle rows for free.
  for (int a = 1; a <= 4; ++a) {
    for (size_t i = 0; i < t.VehicleUpgradeConfig.size(); ++i) {
      const auto& x = t.VehicleUpgradeConfig[i];
      if (x.VehicleAttribute == a && x.Level == 1 && x.UpgradeCosts != 0)
        r.Row("VehicleUpgradeConfig", i, fmt::format("attribute {} level 1", a),
              "UpgradeCosts must be 0: the tutorial's free upgrades (steps 10009-10012) need it");
    }
  }
}

// Row index i must hold level i + 1. GetAccountMaxLevel reads the last row, so this order is what
// makes its answer the highest level. Levels 1, 3, 2 give two lines: row 2 expected 2, row 3
// expected 3.
void LintAccountLevels(Report& r, const TableSet& t) {
  if (t.AccountLevelConfig.empty()) r.Table("AccountLevelConfig", "the table is empty");
  for (size_t i = 0; i < t.AccountLevelConfig.size(); ++i) {
    const auto& x = t.AccountLevelConfig[i];
    std::string key = fmt::format("AccountLevel {}", x.AccountLevel);
    if (x.AccountLevel != static_cast<int>(i) + 1)
      r.Row("AccountLevelConfig", i, key,
            fmt::format("levels must run 1 to the top in row order, the highest last (expected {})", i + 1));
    if (x.TotalExp <= 0) r.Row("AccountLevelConfig", i, key, "TotalExp must be above 0");
  }
}

void LintAssistants(Report& r, const TableSet& t) {
  std::multiset<int> ids;
  for (const auto& a : t.AssistantUnlockConfig) ids.insert(a.AssistantID);
  // A multiset compares counts as well as values: 1, 2, 3, 4, 4 fails, where a set would accept
  // it. Row order is free.
  if (ids != std::multiset<int>{1, 2, 3, 4})
    r.Table("AssistantUnlockConfig", "the assistant ids must be exactly 1, 2, 3 and 4, once each");
  for (size_t i = 0; i < t.AssistantUnlockConfig.size(); ++i) {
    const auto& a = t.AssistantUnlockConfig[i];
    std::string key = fmt::format("AssistantID {}", a.AssistantID);
    if (a.UnlockCosts < 0) r.Row("AssistantUnlockConfig", i, key, "UnlockCosts must not be negative");
    // Step 10017 hides the office's close button until the first assistant is hired with money.
    if (a.AssistantID == 1 && (a.UnlockType == 2 || a.UnlockCosts != 0))
      r.Row("AssistantUnlockConfig", i, key,
            "assistant 1 must be hired for money at cost 0 (tutorial step 10017 waits for that hire)");
  }
}

void LintDailyQuests(Report& r, const TableSet& t) {
  std::set<int> types, ids;
  for (size_t i = 0; i < t.DailyQuestConfigItems.size(); ++i) {
    const auto& q = t.DailyQuestConfigItems[i];
    std::string key = fmt::format("QuestID {}", q.QuestID);
    if (!ids.insert(q.QuestID).second) r.Row("DailyQuestsConfig", i, key, "QuestID appears twice");
    if (q.Para < 1) r.Row("DailyQuestsConfig", i, key, "Para must be at least 1");
    if (q.QuestType < 1 || q.QuestType > 5) r.Row("DailyQuestsConfig", i, key, "QuestType must be 1 to 5");
    if (q.RewardsMoney < 0) r.Row("DailyQuestsConfig", i, key, "RewardsMoney must not be negative");
    if (q.Text.empty()) r.Row("DailyQuestsConfig", i, key, "Text must name a localization key");
    types.insert(q.QuestType);
  }
  for (int type = 1; type <= 5; ++type)
    if (!types.count(type)) r.Table("DailyQuestsConfig", fmt::format("no quest of QuestType {}", type));
}

// Indexes the rows by TaskID first, because NextTask may name a row further down. The later steps
// then check the links, look for cycles, and follow the chain from the starting task to see where
// the building tasks stand.
void LintTasks(Report& r, const TableSet& t) {
  const auto& rows = t.MainTaskConfig;
  std::map<int, size_t> byId;
  int starts = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& x = rows[i];
    std::string key = fmt::format("TaskID {}", x.TaskID);
    // emplace does not overwrite, so byId keeps the first row of a repeated id, the one
    // GetTaskConfigItem returns.
    if (!byId.emplace(x.TaskID, i).second) r.Row("MainTaskConfig", i, key, "TaskID appears twice");
    if (x.IsDisplay > 0) ++starts;
    if (x.TaskType < 1 || x.TaskType > 10) r.Row("MainTaskConfig", i, key, "TaskType must be 1 to 10");
    int count = 0;
    // TaskType 1 is left out because the building tasks below use it with a name as TaskPara, not
    // a number.
    if (x.TaskType != 1 && (!IsDecimal(x.TaskPara, count) || count < 1))
      r.Row("MainTaskConfig", i, key, fmt::format("TaskPara '{}' must be a whole number of at least 1", x.TaskPara));
    if (x.TaskDes.empty()) r.Row("MainTaskConfig", i, key, "TaskDes must name a localization key");
    if (x.Exp < 0) r.Row("MainTaskConfig", i, key, "Exp must not be negative");
  }
  if (starts != 1) r.Table("MainTaskConfig", fmt::format("exactly one row needs IsDisplay > 0, found {}", starts));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].NextTask > 0 && !byId.count(rows[i].NextTask))
      r.Row("MainTaskConfig", i, fmt::format("TaskID {}", rows[i].TaskID),
            fmt::format("NextTask {} names no task", rows[i].NextTask));
  }
  // The chain must end: follow NextTask from every row.
  std::set<int> reported;
  for (const auto& start : rows) {
    // Fresh for each start, to notice when this walk comes back to a task; without it a cycle
    // would never end. reported spans the walks, so a cycle met from several starts gives one line
    // per member. For 1 -> 2 -> 3 -> 2, the walks from 1 and 2 come back to 2 and the one from 3
    // to 3: two lines.
    std::set<int> seen;
    int id = start.TaskID;
    while (id > 0 && byId.count(id)) {
      if (!seen.insert(id).second) {
        if (reported.insert(id).second)
          r.Row("MainTaskConfig", byId[id], fmt::format("TaskID {}", id), "the NextTask chain runs in a cycle");
        break;
      }
      id = rows[byId[id]].NextTask;
    }
  }
  // The building tasks, named as the task list expects, reached from the start in build order.
  const std::pair<int, const char*> buildings[] = {
      {1001, "助理升级建筑"}, {1002, "玩家升级建筑"}, {1003, "转化器建筑"}};
  for (const auto& [id, name] : buildings) {
    auto it = byId.find(id);
    if (it == byId.end()) {
      r.Table("MainTaskConfig", fmt::format("TaskID {} (a building task) is missing", id));
      continue;
    }
    const auto& x = rows[it->second];
    if (x.TaskType != 1 || x.TaskPara != name)
      r.Row("MainTaskConfig", it->second, fmt::format("TaskID {}", id),
            fmt::format("must be TaskType 1 with TaskPara \"{}\"", name));
  }
  // The tasks in play order from the first row with IsDisplay above 0. The failed insert ends the
  // walk on a cycle. With no such row the chain stays empty, and the building tasks count as not
  // reached.
  std::vector<int> chain;
  for (const auto& x : rows) {
    if (x.IsDisplay <= 0) continue;
    std::set<int> seen;
    for (int id = x.TaskID; id > 0 && byId.count(id) && seen.insert(id).second; id = rows[byId[id]].NextTask)
      chain.push_back(id);
    break;
  }
  // Position in the chain; a task not in it gets chain.size(), which is past the real ones.
  auto pos = [&](int id) { return std::find(chain.begin(), chain.end(), id) - chain.begin(); };
  for (const auto& [id, name] : buildings) {
    (void)name;
    // The byId test keeps a missing task from being reported a second time.
    if (byId.count(id) && pos(id) == static_cast<std::ptrdiff_t>(chain.size()))
      r.Table("MainTaskConfig", fmt::format("TaskID {} is not reached from the starting task", id));
  }
  // With the chain 1001, 1003, 1002 the positions are 0, 2, 1, and 2 > 1 breaks the order. An
  // unreached task counts as last, so an unreached 1001 with a reached 1002 breaks it too.
  if (pos(1001) > pos(1002) || pos(1002) > pos(1003))
    r.Table("MainTaskConfig", "the building tasks must come in the tutorial's build order 1001, 1002, 1003");
}

// Asks for 36 steps: 10001 to 10027, 10031, and the eight ids listed. Of a repeated id only the
// first row is checked, the one GetGuideConfig returns.
void LintGuide(Report& r, const TableSet& t) {
  std::vector<int> steps;
  for (int s = 10001; s <= 10027; ++s) steps.push_back(s);
  steps.push_back(10031);
  for (int s : {18001, 18002, 18003, 19001, 19002, 19003, 19004, 19005}) steps.push_back(s);
  for (int s : steps) {
    auto it = std::find_if(t.GuideConfig.begin(), t.GuideConfig.end(), [&](const auto& g) { return g.GuideID == s; });
    if (it == t.GuideConfig.end()) {
      r.Table("GuideConfig", fmt::format("GuideID {} (a tutorial step) is missing", s));
      continue;
    }
    size_t row = static_cast<size_t>(it - t.GuideConfig.begin());
    std::string key = fmt::format("GuideID {}", s);
    int count = 0;
    // Fills count for the next test, which is why the minimum sits in the else branch: it is asked
    // only of a number. In steps other than those four, 0 or a negative number passes.
    if (!IsDecimal(it->ConditionPara, count))
      r.Row("GuideConfig", row, key, fmt::format("ConditionPara '{}' must be a decimal number", it->ConditionPara));
    else if ((s == 10002 || s == 10004 || s == 10014 || s == 19003) && count < 1)
      r.Row("GuideConfig", row, key, "ConditionPara must count at least 1");
    if (it->LanguageKey.empty()) r.Row("GuideConfig", row, key, "LanguageKey must name a localization key");
    if (it->Exp < 0) r.Row("GuideConfig", row, key, "Exp must not be negative");
  }
}

}  // namespace

// out is declared before r because r refers to it. An empty result means that no rule was broken.
std::vector<std::string> Lint(const TableSet& tables) {
  std::vector<std::string> out;
  Report r(out);
  LintParameters(r, tables);
  LintItems(r, tables);
  LintBuildings(r, tables);
  LintUpgrades(r, tables);
  LintAccountLevels(r, tables);
  LintAssistants(r, tables);
  LintDailyQuests(r, tables);
  LintTasks(r, tables);
  LintGuide(r, tables);
  return out;
}

}  // namespace config::lint
