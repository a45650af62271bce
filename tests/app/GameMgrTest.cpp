/*
 * Drives the game manager through pause, resume, quit and the change of day, then checks what each
 * step leaves behind: analytics events in the timeline, values in the preference file, requests at
 * a local server and the daily quest list. The manager's start-up is stubbed out, so each test
 * sets by hand the state it needs, such as the inited flag or a board. Frames are stepped
 * explicitly through the test engine. Tests clear the shared timeline just before the step they
 * measure, because setup adds lines to it too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameMgr.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "models/ModelFixture.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/StorageModel.h"
#include "persistence/crypto/MD5Utils.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/support/LoopbackHttpServer.h"

namespace orefield::test {
namespace {

using game::Models;
using game::test::Timeline;

/// The manager without its start-up: these tests drive the lifecycle over the fixture's models.
class LifecycleOnly : public GameMgr {
 public:
  void Awake() override {}
};

class GameMgrTest : public game::test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    mgr = engine::GameObject::Create("GameMgr")->AddComponent<LifecycleOnly>();
  }

  /// The "game_basic" events of the timeline, taken.
  std::vector<std::string> Basic() {
    // The prefix "event game_basic " is 17 characters long, so substr(17) leaves just the JSON
    // payload. The whole timeline is cleared afterwards, including lines of other kinds, so a test
    // that needs those must read them before calling this.
    std::vector<std::string> out;
    for (const auto& line : Timeline())
      if (line.rfind("event game_basic ", 0) == 0) out.push_back(line.substr(17));
    Timeline().clear();
    return out;
  }

  /// The saved value of `key` as the preference file on disk holds it now.
  static std::string OnDisk(const char* key) {
    // A separate Preferences object loads the file afresh, so values that the shared instance
    // holds only in memory don't show up. Entries are stored under the MD5 of their name, hence
    // the hashed lookup. A file that can't be loaded and an absent key both give an empty string.
    engine::Preferences onDisk(engine::Preferences::Shared().filePath());
    if (!onDisk.Load()) return "";
    return onDisk.GetString(persistence::crypto::MD5Utils::Md5Encript(key), "");
  }

  // Not owned here: the component belongs to its game object, so the tests leave it alone once the
  // engine is shut down.
  GameMgr* mgr = nullptr;
};

TEST_F(GameMgrTest, BackgroundAndReturnReportTheActiveTimeAndQuitReportsTheRest) {
  mgr->inited = true;
  te.Seconds(65.4);
  Timeline().clear();
  te.engine().SetApplicationPaused(true);
  auto events = Basic();
  ASSERT_EQ(events.size(), 1u);
  // The headless frame is 1/60 s: the reported time is within one frame of 65.4 s.
  const std::string prefix = R"({"type":"app_end","op":"2","dur":")";
  ASSERT_EQ(events[0].rfind(prefix, 0), 0u) << events[0];
  // stol stops at the first non-digit, so the closing quote and brace after the number do no harm.
  const long dur = std::stol(events[0].substr(prefix.size()));
  EXPECT_NEAR(static_cast<double>(dur), 65400, 17);
  // The pause also restarts the count, so the time already reported isn't counted again in the
  // next end event.
  EXPECT_EQ(mgr->activityTime, 0.0);

  te.engine().SetApplicationPaused(false);
  EXPECT_EQ(Basic(), (std::vector<std::string>{R"({"type":"app_start","op":"2"})"}));

  te.Seconds(10.0);
  te.engine().Shutdown();
  events = Basic();
  ASSERT_EQ(events.size(), 1u) << "the end is reported once, by the quit";
  ASSERT_EQ(events[0].rfind(R"({"type":"app_end","op":"1","dur":")", 0), 0u) << events[0];
}

TEST_F(GameMgrTest, AResumeBeforeTheStartUpWasLaunchedReportsNothing) {
  te.engine().SetApplicationPaused(true);
  // Cleared after the pause, so that only what the resume adds is looked at.
  Timeline().clear();
  te.engine().SetApplicationPaused(false);
  EXPECT_TRUE(Basic().empty());
}

TEST_F(GameMgrTest, GoingToTheBackgroundWritesTheSaveAtOnce) {
  persistence::CustomPrefesUtil::SaveCommonData<int32_t>("play_level", 4);
  // Read after the value is set but before the pause, so a difference later can only come from the
  // pause.
  const std::string before = OnDisk("play_level");
  te.engine().SetApplicationPaused(true);
  const std::string after = OnDisk("play_level");
  EXPECT_NE(after, "");
  EXPECT_NE(after, before) << "the value set a moment ago is on disk, inside the usual flush interval";
}

TEST_F(GameMgrTest, QuittingStoresTheOreSavesStillWaitingForTheirTurn) {
  te.Seconds(0.5);  // inside the two-second gate: no save turn would run on its own
  auto* item = engine::GameObject::Create("item")->AddComponent<game::OreItem>();
  item->id = 4;
  item->transform()->SetPosition({0.0f, 0.0f, 3.0f});  // on the ground, past the line below which items are not kept
  Models().Game().AddSaveOreItem(item);
  te.engine().Shutdown();
  // Reloads the shared preferences from the file, so the relaunched game is checked against what
  // the quit wrote.
  engine::Preferences::Shared().Load();
  Relaunch();
  ASSERT_EQ(Models().Storage().OreItemList().size(), 1u);
  EXPECT_EQ(Models().Storage().OreItemList()[0].Id, 4);
}

/// A level board without its level: the lifecycle only asks whether one is set.
class BoardWithoutLevel : public game::GameBoard {
 public:
  void Awake() override {}
  void Start() override {}
  void Update() override {}
};

TEST_F(GameMgrTest, EachLifecycleStepReportsItsEventsAndWritesTheSaveOnlyWhenItShould) {
  platform::testing::LoopbackHttpServer server{[](const auto&) {
    return platform::testing::LoopbackHttpServer::Reply{200, "OK", "{}"};
  }};
  struct Row {
    const char* step;
    bool inited;
    bool level;
    bool backend;
    std::function<void(orefield::test::TestEngine&)> act;
    std::vector<std::string> events;  // "*" stands for a measured duration
    size_t requests;
    bool savedToDisk;
  };
  auto pause = [](orefield::test::TestEngine& t) { t.engine().SetApplicationPaused(true); };
  auto resume = [](orefield::test::TestEngine& t) { t.engine().SetApplicationPaused(false); };
  // The rows share one engine and manager, so their order matters: quit shuts the engine down and
  // must stay last. The resume rows follow one another with no pause between them, and each call
  // must still reach the manager.
  const Row rows[] = {
      {"pause", true, false, false, pause, {R"({"type":"app_end","op":"2","dur":"*"})"}, 0, true},
      {"resume before inited", false, true, true, resume, {}, 0, false},
      {"resume with no level", true, false, true, resume, {R"({"type":"app_start","op":"2"})"}, 0, false},
      {"resume with a level", true, true, true, resume, {R"({"type":"app_start","op":"2"})"}, 1, false},
      {"resume with a level, no backend", true, true, false, resume, {R"({"type":"app_start","op":"2"})"}, 0, false},
      {"quit",
       true,
       true,
       false,
       [](orefield::test::TestEngine& t) { t.engine().Shutdown(); },
       {R"({"type":"app_end","op":"1","dur":"*"})"},
       0,
       true},
  };
  auto& config = platform::Network::NetworkConfigLoader::Instance();
  // Raised for each row, 11 to 16, so that every row has a new value to write and a write always
  // changes the stored text.
  int32_t value = 10;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    mgr->inited = row.inited;
    engine::Ref<BoardWithoutLevel> board;  // the quit takes it down with the scene
    if (row.level) {
      board = engine::GameObject::Create("GameMain")->AddComponent<BoardWithoutLevel>();
      Models().Game().gameBoard = board.Get();
    } else {
      Models().Game().gameBoard = nullptr;
    }
    config.SetDevSerDomain(row.backend ? server.root() : "");
    config.SetProServerDomain(row.backend ? server.root() : "");
    te.Seconds(1.0);
    // Set after the second of frames, so no frame runs between this and the step under test.
    persistence::CustomPrefesUtil::SaveCommonData<int32_t>("play_level", ++value);  // in memory only
    const std::string before = OnDisk("play_level");
    const size_t requestsBefore = server.received().size();
    Basic();
    row.act(te);
    std::vector<std::string> events = Basic();
    for (std::string& e : events) {
      // The duration is the last field, so everything from it on is replaced: "dur":"1000"}
      // becomes "dur":"*"}.
      const auto dur = e.find(R"("dur":")");
      if (dur != std::string::npos) e = e.substr(0, dur) + R"("dur":"*"})";
    }
    EXPECT_EQ(events, row.events);
    // The request arrives in real time, so this polls for at least 600 ms in all. Rows that expect
    // none skip the wait.
    for (int i = 0; i < 300 && server.received().size() - requestsBefore < row.requests; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      te.Frames(1);
    }
    // A few more frames give an unexpected extra request the chance to show up before the exact
    // count.
    te.Frames(5);
    EXPECT_EQ(server.received().size() - requestsBefore, row.requests);
    EXPECT_EQ(OnDisk("play_level") != before, row.savedToDisk);
    // After the quit the reference is already empty, so nothing is destroyed twice.
    if (board) te.scene().Destroy(board->gameObject());
  }
  // The loader is a shared instance that outlives the test, so the server's address must not stay
  // in it.
  config.SetDevSerDomain("");
  config.SetProServerDomain("");
}

TEST_F(GameMgrTest, CrossingMidnightEmptiesTheQuestsOnceAndCountsTheDailyLogin) {
  mgr->inited = true;
  auto& quests = Models().DailyQuest();
  quests.DoTask(static_cast<int32_t>(game::DailyQuestType::MineAnyOre), 7);
  ASSERT_FALSE(quests.saveModels.empty());
  // Half a second before midnight UTC of the fixture's day; the wall clock then runs with the frames.
  h.clock().Set(kStartMs + (23 * 3600 + 59 * 60 + 59 - (22 * 3600 + 13 * 60 + 20)) * 1000 + 500);
  // Each frame moves the wall clock 17 ms. From 23:59:59.500, the first 0.4 s is about 24 frames,
  // or 408 ms, which stops just short of midnight; the 30th frame crosses it.
  const int hook = te.engine().AddPhaseHook(engine::FramePhase::Input, [&] { h.clock().Advance(17); });
  Timeline().clear();
  te.Seconds(0.4);
  EXPECT_TRUE(Timeline().empty()) << "still the old day";
  te.Seconds(1.6);  // past midnight and past the next once-a-second check
  te.Seconds(3.0);  // the new day is not reset again
  te.engine().RemovePhaseHook(hook);
  std::vector<std::string> changes;
  for (const auto& line : Timeline())
    if (line.rfind("msg daily_quest_change", 0) == 0) changes.push_back(line);
  EXPECT_EQ(changes, (std::vector<std::string>{"msg daily_quest_change", "msg daily_quest_change"}))
      << "the reset's message, then the login quest's";
  // The mining quest's progress is gone, and the one entry left is the login quest, counted once.
  ASSERT_EQ(quests.saveModels.size(), 1u);
  EXPECT_EQ(quests.saveModels[0].QuestId, 1);
  EXPECT_EQ(quests.saveModels[0].DoNum, 1);
}

}  // namespace
}  // namespace orefield::test
