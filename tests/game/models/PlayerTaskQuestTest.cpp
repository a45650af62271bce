/*
 * Drives the player, task and daily quest models of the fixture and checks three things: their
 * fields, what storage holds, and the ordered text trace of messages, events and sounds. Take()
 * hands over the trace and empties it, so a test calls it just before the action it measures.
 * Relaunch() makes the models again over the same storage, which is how a test loads prepared
 * values or proves that a change was saved. Tables are either the shipped rows or small ones
 * written into the config singleton before a relaunch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "config/ConfigManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameEnums.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

class PlayerModelTest : public ModelTest {};

TEST_F(PlayerModelTest, AddExpOverTheShippedLevelTable) {
  // Shipped: level 1 needs 60, level 2 needs 90, level 10 is the top.
  struct Case {
    // Label for SCOPED_TRACE, so a failure inside the loop names its row.
    const char* name;
    int32_t level, exp, add;
    int32_t wantLevel, wantExp;
    int64_t wantStars;
    bool levelUp;
  };
  const auto& table = config::ConfigManager::Instance().AccountLevelConfig;
  const int32_t top = table.back().AccountLevel;
  const int32_t topTotal = table.back().TotalExp;
  // Row two: 50 + 10 meets the 60 of level 1 exactly, giving level 2 with 0 left. Row three: 250 -
  // 60 leaves 190, above the 90 of level 2, yet the level rises once and one star is paid. Row
  // four would reach topTotal + 30 and is cut back to topTotal, with no star and no panel.
  const Case cases[] = {
      {"below the threshold", 1, 10, 20, 1, 30, 0, false},
      {"exactly the threshold", 1, 50, 10, 2, 0, 1, true},
      {"carry-over larger than the next level", 1, 0, 250, 2, 190, 1, true},
      {"the top level stops at its TotalExp", top, topTotal - 20, 50, top, topTotal, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level and experience go into storage before the relaunch below, so the new player model
    // starts from them.
    Models().Storage().SetPlayerLevel(c.level);
    Models().Storage().SetPlayerExp(c.exp);
    Models().Storage().SetStarNum(0);
    // The screen manager is reset and given its view again for each row; otherwise a panel opened
    // by an earlier row could still be showing when a later row expects none.
    h.manager().Reset();
    h.manager().Init({{"LevelUpView", framework::ViewConf(30, "Resources", "UI_LevelUpView")}});
    Relaunch();
    Take();
    Models().Player().AddExp(c.add);
    EXPECT_EQ(Models().Player().Level, c.wantLevel);
    EXPECT_EQ(Models().Player().Exp, c.wantExp);
    EXPECT_EQ(Models().Currency().Star, c.wantStars);
    EXPECT_EQ(h.manager().IsShowing("LevelUpView"), c.levelUp);
    auto t = Take();
    // Fatal on purpose: front() and back() on an empty vector are undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "msg player_exp_change " + std::to_string(c.add));
    EXPECT_EQ(t.back(), "sound Sounds_get_exp");
    if (c.levelUp) {
      std::vector<std::string> want = {
          "msg player_exp_change " + std::to_string(c.add),
          "event resource {\"type\":\"currency\",\"id\":\"52\",\"op\":\"1\",\"amount\":\"1\","
          "\"before\":\"0\",\"after\":\"1\",\"reason_id\":\"35\",\"session_id\":\"\","
          "\"level_id\":\"1\",\"step_id\":\"1\"}",
          "msg start_num_change"};
      // The page view of the opened panel is the screen manager's; the level event follows it.
      ASSERT_GE(t.size(), 5u);
      // A level-up leaves at least five lines: these three, the upgrade event and the closing
      // sound. That minimum keeps size() - 2 clear of the first three; whatever lies between is
      // not checked.
      EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 3), want);
      EXPECT_EQ(t[t.size() - 2],
                "event upgrade {\"type\":\"levelUp\",\"level\":\"" + std::to_string(c.wantLevel) + "\"}");
    }
    // AddExp alone must have saved the result, since nothing else here writes to storage before
    // the models are made again.
    Relaunch();
    EXPECT_EQ(Models().Player().Level, c.wantLevel);
    EXPECT_EQ(Models().Player().Exp, c.wantExp);
  }
}

TEST_F(PlayerModelTest, OneLevelPerCallEvenWhenTheCarryFillsTheNext) {
  Models().Player().AddExp(250);  // 60 at level 1, 90 at level 2
  EXPECT_EQ(Models().Player().Level, 2);
  EXPECT_EQ(Models().Player().Exp, 190);
  // Adding zero still runs the level check: 190 - 90 moves level 2 to level 3 with 100 left.
  Models().Player().AddExp(0);
  EXPECT_EQ(Models().Player().Level, 3);
  EXPECT_EQ(Models().Player().Exp, 100);
}

TEST_F(PlayerModelTest, NameAndColour) {
  Take();
  Models().Player().SetPlayerName("Ada");
  Models().Player().ChangeColorIdx(3);
  // The single line belongs to the colour; changing the name announces nothing.
  EXPECT_EQ(Take(), std::vector<std::string>{"msg player_color_change"});
  EXPECT_EQ(Models().Player().GetCurSkinColor(), (SkinColor{132, 101, 80, 255}));
  Relaunch();
  EXPECT_EQ(Models().Player().PlayerName, "Ada");
  EXPECT_EQ(Models().Player().ColorIdx, 3);
  // Writing the field directly shows that the colour is looked up from the current index on each
  // call.
  Models().Player().ColorIdx = 6;
  EXPECT_EQ(Models().Player().GetCurSkinColor(), (SkinColor{62, 24, 7, 255}));
}

class TaskModelTest : public ModelTest {
 protected:
  // Asks the hub every time instead of keeping a reference, because Relaunch() makes the models
  // again.
  TaskModel& tasks() { return Models().Task(); }
  // Keeps the lines that begin with the prefix, in trace order. rfind with position 0 can match
  // only at the start, so a prefix occurring later in a line does not count.
  std::vector<std::string> Events(const std::vector<std::string>& t, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : t)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(TaskModelTest, SeedingOverTheShippedTableSavesExactText) {
  Take();
  tasks().CheckTask();
  auto t = Take();
  ASSERT_EQ(tasks().SaveList.size(), 1u);  // the shipped table has one starting row
  EXPECT_EQ(tasks().SaveList[0].Id, 1001);
  EXPECT_EQ(Models().Storage().TaskSaveStr(),
            "[{\"Id\":1001,\"DoNum\":0,\"State\":0,\"StartTime\":" + std::to_string(kStartMs) + "}]");
  // The start event comes before the update message, and one seeding sends one of each.
  EXPECT_EQ(t, (std::vector<std::string>{"event task {\"task_id\":\"1001\",\"task_name\":\"Task_Build_Assistant\","
                                         "\"type\":\"task_start\",\"task_type\":\"1\",\"op\":\"2\"}",
                                         "msg task_update"}));
  tasks().CheckTask();  // seeding happens once
  EXPECT_EQ(tasks().SaveList.size(), 1u);
}

TEST_F(TaskModelTest, NothingCountsBeforeTheUnlock) {
  tasks().CheckTask();
  Take();
  // The same report completes task 1001 once the unlock flag is set; here the task is seeded but
  // its count stays at 0.
  tasks().DoTask(ToInt(TaskType::UnlockBuilding), 1001);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(tasks().SaveList[0].DoNum, 0);
}

TEST_F(TaskModelTest, ASameTypeChainAdvancesInOneReport) {
  auto& table = config::ConfigManager::Instance().MainTaskConfig;
  // In each row the first number is the experience reward, the second marks a starting task, the
  // third is the next task's id, the fifth is the row's own id, the quoted number is the target
  // and the last is the task type. Tasks 1 and 2 share type 3, which is what lets one report reach
  // both.
  table = {{10, 1, 2, "Iron1", 1, "20", 3}, {20, 0, 3, "Iron2", 2, "5", 3}, {30, 0, 0, "Any", 3, "2", 2}};
  Relaunch();
  Models().Storage().SetIsTaskUnlcok(true);
  tasks().CheckTask();
  // One short of the target of 20, so a report of 1 completes the task.
  tasks().SaveList[0].DoNum = 19;
  Take();
  // The end event takes its duration from the clock: 1500 ms after the task was seeded.
  h.clock().Advance(1500);
  tasks().DoTask(ToInt(TaskType::MineIronOre), 1);
  ASSERT_EQ(tasks().SaveList.size(), 2u);
  EXPECT_EQ(tasks().SaveList[0].State, 1);
  EXPECT_EQ(tasks().SaveList[1].Id, 2);
  EXPECT_EQ(tasks().SaveList[1].DoNum, 1);  // the same report counted for the next task
  auto t = Take();
  EXPECT_EQ(
      Events(t, "event task"),
      (std::vector<std::string>{
          "event task "
          "{\"task_id\":\"1\",\"task_name\":\"Iron1\",\"type\":\"task_end\",\"dur\":\"1500\",\"result\":\"1\","
          "\"task_type\":\"1\",\"reward\":\"{\\\"exp\\\":\\\"10\\\"}\",\"reason\":\"0\"}",
          "event task "
          "{\"task_id\":\"2\",\"task_name\":\"Iron2\",\"type\":\"task_start\",\"task_type\":\"1\",\"op\":\"2\"}"}));
  // Two tasks changed, but the report sends a single update.
  EXPECT_EQ(Events(t, "msg"), std::vector<std::string>{"msg task_update"});
  // Progress is not capped at the target.
  tasks().DoTask(ToInt(TaskType::MineIronOre), 9);
  // 1 + 9 gives 10 against a target of 5, which completes task 2 and appends task 3.
  EXPECT_EQ(tasks().SaveList[1].DoNum, 10);
  EXPECT_EQ(tasks().SaveList[1].State, 1);
  EXPECT_EQ(tasks().SaveList[2].Id, 3);
}

TEST_F(TaskModelTest, UnlockBuildingCountsOnlyItsOwnId) {
  Models().Storage().SetIsTaskUnlcok(true);
  tasks().CheckTask();
  Take();
  // For this type the second argument is a building id to match, not an amount as in the mining
  // reports.
  tasks().DoTask(ToInt(TaskType::UnlockBuilding), 1002);
  EXPECT_TRUE(Take().empty());
  tasks().DoTask(ToInt(TaskType::UnlockBuilding), 1001);
  EXPECT_EQ(tasks().SaveList[0].State, 1);
  EXPECT_EQ(tasks().SaveList[1].Id, 1002);  // shipped NextTask of 1001
}

// State runs from 0 (running) through 1 (complete) to 2 (claimed), and a claim acts only on 1. The
// reward of 40 stays below the 60 that level 1 needs, so Exp can be compared directly without a
// level-up taking part of it.
TEST_F(TaskModelTest, ClaimsPayExperienceOnce) {
  Models().Storage().SetIsTaskUnlcok(true);
  tasks().CheckTask();
  tasks().ClaimTask(1001);  // running: nothing
  EXPECT_EQ(tasks().SaveList[0].State, 0);
  tasks().DoTask(ToInt(TaskType::UnlockBuilding), 1001);
  Take();
  tasks().ClaimTask(1001);
  EXPECT_EQ(tasks().SaveList[0].State, 2);
  EXPECT_EQ(Models().Player().Exp, 40);  // shipped Exp of 1001
  EXPECT_EQ(Take().back(), "msg task_update");
  tasks().ClaimTask(1001);  // claimed: nothing
  EXPECT_EQ(Models().Player().Exp, 40);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TaskModelTest, EffectListPutsCompleteFirstAndHidesClaimed) {
  // The third value is the state. Complete tasks 2 and 4 come first in saved order, then running
  // task 1; claimed task 3 is left out.
  tasks().SaveList = {{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}, {4, 0, 1, 0}};
  std::vector<int32_t> ids;
  for (const auto& r : tasks().GetEffectTaskList()) ids.push_back(r.Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 4, 1}));
}

TEST_F(TaskModelTest, AChainBackToAStartedTaskIsNotAppendedTwice) {
  auto& table = config::ConfigManager::Instance().MainTaskConfig;
  // Two tasks of the same type, each with target 1 and each naming the other as next. One report
  // completes task 1, appends task 2 and completes it too; task 1 is already in the list, so the
  // chain stops at two records.
  table = {{0, 1, 2, "A", 1, "1", 2}, {0, 0, 1, "B", 2, "1", 2}};
  Relaunch();
  Models().Storage().SetIsTaskUnlcok(true);
  tasks().CheckTask();
  tasks().DoTask(ToInt(TaskType::MineAnyOre), 1);
  ASSERT_EQ(tasks().SaveList.size(), 2u);
  EXPECT_EQ(tasks().SaveList[1].State, 1);
}

TEST_F(TaskModelTest, UnreadableSaveStartsEmptyWithOneError) {
  Models().Storage().SetTaskSaveStr("not json");
  // The error is counted as a difference, so errors logged earlier do not matter.
  size_t before = te.Errors().size();
  Relaunch();
  EXPECT_TRUE(tasks().SaveList.empty());
  EXPECT_EQ(te.Errors().size() - before, 1u);
}

class DailyQuestModelTest : public ModelTest {
 protected:
  DailyQuestModel& quests() { return Models().DailyQuest(); }
  // The clock takes milliseconds, while the refresh times compared in these tests are in seconds.
  void SetUtc(int64_t seconds) { h.clock().Set(seconds * 1000); }
};

TEST_F(DailyQuestModelTest, FirstLaunchResetsAndLoginCountsAfterTheTablesLoad) {
  ClearTables();
  const int64_t nextDay = kStartMs / 1000 + 86'400;
  SetUtc(nextDay);
  Take();
  Relaunch();  // tables absent while the hub is made, on a new UTC day
  auto t = Take();
  // Without tables the reset still happens and is saved with its time, but no login record can be
  // made, hence the empty list. The report sent after the tables load creates it.
  EXPECT_EQ(t, std::vector<std::string>{"msg daily_quest_change"});
  EXPECT_EQ(Models().Storage().DailyQuestSaveStr(), "[]");
  EXPECT_EQ(Models().Storage().DailyQuestRefreshTime(), nextDay);
  LoadShippedTables();
  quests().DoTask(ToInt(DailyQuestType::DailyLoginQuest), 1);
  ASSERT_NE(quests().GetDailyQuestSaveModel(1), nullptr);
  EXPECT_EQ(quests().GetDailyQuestSaveModel(1)->DoNum, 1);
  EXPECT_EQ(Models().Storage().DailyQuestSaveStr(), "[{\"QuestId\":1,\"DoNum\":1,\"Claim\":0}]");
}

TEST_F(DailyQuestModelTest, TheDayChangesAtMidnightUtc) {
  struct Case {
    int64_t last, now;
    bool resets;
  };
  // A whole multiple of 86,400, so exactly midnight UTC. The last row below is 86,395 seconds
  // apart, less than a full day, and still resets: the calendar day decides, not the elapsed time.
  const int64_t day = 19'700 * 86'400LL;
  const Case cases[] = {
      {day - 1, day, true},        // 23:59:59 then 00:00:00 of the next day
      {day, day + 86'399, false},  // 00:00:00 then 23:59:59 of the same day
      {day + 10, day + 86'400 + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    // Progress on quest 2 serves as a marker: it disappears only if the refresh cleared the
    // records.
    quests().saveModels = {{2, 5, 0}};
    quests().lastRefreshTime = c.last;
    SetUtc(c.now);
    quests().CheckRefresh();
    EXPECT_EQ(quests().GetDailyQuestSaveModel(2) == nullptr, c.resets);
    // Without a reset the stored time keeps its old value instead of moving to now.
    EXPECT_EQ(quests().lastRefreshTime, c.resets ? c.now : c.last);
    if (c.resets) {
      ASSERT_NE(quests().GetDailyQuestSaveModel(1), nullptr);
      EXPECT_EQ(quests().GetDailyQuestSaveModel(1)->DoNum, 1);  // the login counts again
    }
  }
}

TEST_F(DailyQuestModelTest, ProgressIsCappedAndAClaimPaysOnce) {
  // Shipped quest 3: SellGoods, Para 100, reward 200.
  quests().DoTask(ToInt(DailyQuestType::SellGoods), 30);
  EXPECT_EQ(quests().GetDailyQuestSaveModel(3)->DoNum, 30);
  EXPECT_FALSE(quests().CanClaim(3));
  quests().Claim(3);  // incomplete: nothing
  EXPECT_EQ(Models().Currency().Money, 40);
  // 30 + 500 is held at the target of 100, unlike main task progress, which may pass its target.
  quests().DoTask(ToInt(DailyQuestType::SellGoods), 500);
  EXPECT_EQ(quests().GetDailyQuestSaveModel(3)->DoNum, 100);
  EXPECT_TRUE(quests().CanClaim(3));
  EXPECT_TRUE(quests().HasCompletedIt());
  Take();
  quests().Claim(3);
  // 40 before the claim plus the reward of 200.
  EXPECT_EQ(Models().Currency().Money, 240);
  auto t = Take();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], "msg Update_Money");
  EXPECT_EQ(t[3], "msg Update_Money_Add 200");  // reason 3 plays the coin flight
  EXPECT_EQ(t[4], "msg daily_quest_change");
  EXPECT_EQ(t[5], "event daily_quests {\"type\":\"claim\",\"quests_id\":\"3\",\"money\":\"200\"}");
  EXPECT_TRUE(quests().IsClaimed(3));
  EXPECT_FALSE(quests().CanClaim(3));
  quests().Claim(3);  // already claimed: pays nothing
  quests().DoTask(ToInt(DailyQuestType::SellGoods), 5);
  EXPECT_EQ(Models().Currency().Money, 240);
  EXPECT_EQ(quests().GetDailyQuestSaveModel(3)->DoNum, 100);
  // Covers both calls above: neither a repeated claim nor a report on a claimed quest leaves a
  // line.
  EXPECT_TRUE(Take().empty());
}

TEST_F(DailyQuestModelTest, ASecondLaunchTheSameDayKeepsRecordsAndCapsTheLogin) {
  quests().DoTask(ToInt(DailyQuestType::DailyLoginQuest), 1);  // the start-up report
  quests().DoTask(ToInt(DailyQuestType::MineAnyOre), 4);
  // The clock has not moved, so the records are loaded and kept. The second login would make 2 but
  // is held at 1, and the 4 mined ores survive.
  Relaunch();
  quests().DoTask(ToInt(DailyQuestType::DailyLoginQuest), 1);
  EXPECT_EQ(quests().GetDailyQuestSaveModel(1)->DoNum, 1);  // Para 1
  EXPECT_EQ(quests().GetDailyQuestSaveModel(2)->DoNum, 4);
}

}  // namespace
}  // namespace game::test
