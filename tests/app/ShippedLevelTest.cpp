#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ShippedGame.h"
#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace orefield::test {
namespace {

namespace fs = std::filesystem;
using game::Models;
using persistence::OreInfo;
using persistence::OreItemInfo;
using persistence::TriggerOre;
using persistence::XYZ;

/// The level's own launches.
class ShippedLevelTest : public ShippedGameTest {};

TEST_F(ShippedLevelTest, TheFirstLaunchSavesFieldOnesRocksAndLaterLaunchesRestoreTheSave) {
  Launch();
  {
    SCOPED_TRACE("first launch");
    std::vector<int32_t> saved;
    for (const OreInfo& o : Models().Storage().OreList()) saved.push_back(o.Id);
    EXPECT_EQ(saved, Range(1000, 15));
    EXPECT_EQ(RockIds(), Range(1000, 15));
    EXPECT_TRUE(board().CarInTrigger->gameObject()->activeSelf());
    EXPECT_FALSE(board().CarOutTrigger->gameObject()->activeSelf());
    EXPECT_TRUE(Models().Game().Robots.empty());
    EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  }
  Quit();

  Launch();
  {
    SCOPED_TRACE("relaunch");
    // The rocks now come from the saved list, under the level's rock parent.
    EXPECT_EQ(RockIds(), Range(1000, 15));
    for (const auto& rock : Models().Game().Ores) EXPECT_EQ(rock->transform()->parent(), board().oresParent.Get());
    EXPECT_EQ(Models().Storage().OreList().size(), 15u);
  }
  // The save is edited between launches: a rock broken to step 2, a locked field's rock, items
  // on both sides of the line, a full collect area and two hired assistants.
  auto& storage = Models().Storage();
  std::vector<OreInfo> rocks = storage.OreList();
  rocks[3].Step = 2;
  rocks.push_back(OreInfo{2004, XYZ(0, 0, 30), XYZ(0, 0, 0), 2, 0});
  storage.SetOreList(rocks);
  storage.SetOreItemList({OreItemInfo{40, XYZ(1, 0.2, 2.29), XYZ(0, 0, 0), 1},
                          OreItemInfo{41, XYZ(2, 0.2, 2.31), XYZ(0, 0, 0), 1},
                          OreItemInfo{900, XYZ(3, 0.2, 7), XYZ(0, 30, 0), 2}});
  storage.SetTrigger_CollectArea_OreList(std::vector<TriggerOre>(40, TriggerOre(1)));
  storage.SetRobotProperty(1, {true, 1, 1});
  storage.SetRobotProperty(3, {true, 1, 1});
  Quit();

  Launch();
  {
    SCOPED_TRACE("relaunch over the edited save");
    auto& g = Models().Game();
    EXPECT_EQ(RockIds(), Range(1000, 15)) << "the locked field's rock stays out";
    auto broken = std::find_if(g.Ores.begin(), g.Ores.end(), [](const auto& o) { return o->id == 1003; });
    ASSERT_NE(broken, g.Ores.end());
    EXPECT_EQ((*broken)->curTriggerTimes, 2);
    std::vector<int32_t> items;
    for (const auto& item : g.oreItems) items.push_back(item->id);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int32_t>{41, 900}));
    EXPECT_GE(Models().Storage().generatorOreItemCounter(), 900);
    EXPECT_EQ(g.collectAreaOres.size(), 40u);
    ASSERT_TRUE(RunUntil([&] { return g.Robots.size() == 2; }));
    EXPECT_TRUE(g.saves.dirtyCollectTypes.empty());
    EXPECT_FALSE(g.saves.needSaveOre);
    EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  }
}

TEST_F(ShippedLevelTest, TenMinutesWithoutInputKeepTheObjectCountAndMemoryFlat) {
  Launch();
  te.Frames(600);
  const size_t objects = te.scene().objectCount();
  const long memory = ResidentKb();
  te.Frames(36000);  // ten minutes of 1/60 s frames
  EXPECT_EQ(te.scene().objectCount(), objects);
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer keeps freed blocks in quarantine, so the resident size grows with every
  // frame's churn; there its leak check, not the resident size, tells whether memory is lost.
  (void)memory;
#else
  EXPECT_LT(ResidentKb() - memory, 8 * 1024) << "kB grown";
#endif
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

}  // namespace
}  // namespace orefield::test
