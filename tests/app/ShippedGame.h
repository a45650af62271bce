#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace orefield::test {

/// Let go of a shipped game's models, platform and the tables the next launch reads again.
inline void ReleaseShippedGame() { ReleaseServices(); }

/// The shipped game in one process: a fresh save folder, the game's services, the build's package,
/// and launches that end the way a quit does, so that the next launch reads the same folder.
class ShippedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PrepareServices(CommandLine{}));
    engine::AssetPaths::SetRoot({});
    engine::Resources::SetFolder(engine::AssetPaths::ResourcesFolder());
  }
  void TearDown() override { ReleaseShippedGame(); }

  /// Start the game and play until the level is in and the loading popup has gone.
  void Launch() {
    te.scene().CreateGameObject("Game");
    te.scene().CreateGameObject("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
    te.scene().CreateGameObject("GameMgr")->AddComponent<GameMgr>();
    ASSERT_TRUE(RunUntil([&] {
      return game::Models().IsInited() && game::Models().Game().gameBoard && !h.manager().IsShowing("Loading") &&
             h.manager().IsShowing("Game");
    }));
    // The board resumes the tutorial on its next look at the loading popup; let that land first.
    ASSERT_TRUE(RunUntil([] {
      const game::GameBoard* board = game::Models().Game().gameBoard.Get();
      return board && board->IsGuideResumed();
    }));
    te.Frames(2);
  }
  /// End the game as quitting does (the saves on disk), and let go of its scene and models.
  void Quit() {
    game::Models().Game().FlushSavesForPauseOrQuit();
    for (const char* name : {"GameMgr", "Game", "ObjectPoolMgr"}) te.scene().Destroy(engine::GameObject::Find(name));
    h.manager().CloseAllExceptLoading();
    h.manager().CloseView("Loading");
    te.Frames(2);
    game::Models().Reset();
  }
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 20.0) { return h.RunUntil(done, realSeconds); }
  game::GameBoard& board() { return *game::Models().Game().gameBoard; }
  static std::vector<int32_t> RockIds() {
    std::vector<int32_t> ids;
    for (const auto& o : game::Models().Game().Ores) ids.push_back(o ? o->id : -1);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<int32_t> Range(int32_t first, int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(first + i);
    return v;
  }
  /// Resident memory in kB.
  static long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
  }

  TestEngine te;
  ScreenHarness h{te};
  ScratchSaveFolder folder_{"level"};
  const std::filesystem::path& dir_ = folder_.path();
};

}  // namespace orefield::test
