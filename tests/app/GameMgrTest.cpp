#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/world/GameBoard.h"
#include "models/ModelFixture.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/MD5Utils.h"
#include "persistence/StorageModel.h"
#include "game/world/OreItem.h"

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
    std::vector<std::string> out;
    for (const auto& line : Timeline())
      if (line.rfind("event game_basic ", 0) == 0) out.push_back(line.substr(17));
    Timeline().clear();
    return out;
  }

  /// The saved value of `key` as the preference file on disk holds it now.
  static std::string OnDisk(const char* key) {
    engine::Preferences onDisk(engine::Preferences::Shared().filePath());
    if (!onDisk.Load()) return "";
    return onDisk.GetString(persistence::MD5Utils::Md5Encript(key), "");
  }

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
  const long dur = std::stol(events[0].substr(prefix.size()));
  EXPECT_NEAR(dur, 65400, 17);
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
  Timeline().clear();
  te.engine().SetApplicationPaused(false);
  EXPECT_TRUE(Basic().empty());
}

TEST_F(GameMgrTest, GoingToTheBackgroundWritesTheSaveAtOnce) {
  persistence::CustomPrefesUtil::SaveCommonData<int32_t>("play_level", 4);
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
  engine::Preferences::Shared().Load();
  Relaunch();
  ASSERT_EQ(Models().Storage().OreItemList().size(), 1u);
  EXPECT_EQ(Models().Storage().OreItemList()[0].Id, 4);
}

}  // namespace
}  // namespace orefield::test
