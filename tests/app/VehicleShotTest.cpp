/*
 * Starts the game in an offscreen window, parks the car against one rock, and checks that the
 * drill effect is active with live particles before taking a picture. SetUp carries the game as
 * far as the loaded Game view; the test body then moves the car through the global Models() state
 * and runs frames until the drill is at work. Models and config tables outlive the fixture, so
 * TearDown has to reset them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Window.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/PlayerCar.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "support/OffscreenWindow.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace orefield::test {
namespace {

namespace fs = std::filesystem;
using game::Models;

/// The shipped game in a window with the vehicle drilling a field-1 rock. With OREFIELD_SHOTS_DIR
/// set the picture is written there as vehicle_drilling.png (docs/ keeps one).
class VehicleShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = engine::Window::TryOpen("vehicle", 540, 960);
    // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is, which is
    // why it asks IsInited before resetting the models.
    if (!window_) GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here";
    ASSERT_TRUE(PrepareServices(CommandLine{}));
    engine::AssetPaths::SetRoot({});
    engine::Resources::SetFolder(engine::AssetPaths::ResourcesFolder());
    te.scene().CreateGameObject("Game");
    te.scene().CreateGameObject("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
    te.scene().CreateGameObject("GameMgr")->AddComponent<GameMgr>();
    // The order of the conditions matters: Models().Game() is read only once IsInited holds.
    ASSERT_TRUE(h.RunUntil([&] {
      return Models().IsInited() && Models().Game().gameBoard && !h.manager().IsShowing("Loading") &&
             h.manager().GetViewComp("Game") != nullptr;
    }));
  }
  void TearDown() override {
    if (Models().IsInited()) Models().Reset();
    platform::PlatformHelper::SetPlatform(nullptr);
    // These tables belong to a process-wide singleton, so rows left here would be seen by later
    // tests in the same process.
    auto& tables = config::ConfigManager::Instance();
    tables.AccountLevelConfig.clear();
    tables.MainTaskConfig.clear();
    tables.DailyQuestConfigItems.clear();
  }

  // Members are destroyed in reverse order: the window closes before the harness and the engine
  // go, and driver_ outlasts them all.
  engine::rendertest::OffscreenDriver driver_;
  engine::rendertest::DriverLeakPause pause_;
  TestEngine te;
  ScreenHarness h{te};
  std::unique_ptr<engine::Window> window_;
  ScratchSaveFolder folder_{"vehicle-shot"};
};

TEST_F(VehicleShotTest, TheVehicleDrillsARockWithItsSparksShown) {
  auto& game = Models().Game();
  Models().Storage().SetguideSubStep(99999);
  if (engine::Transform* gm = game.gameView->transform()->Find("top/GM"))
    gm->gameObject()->SetActive(false);  // test tools
  game.playerInCar();
  game::PlayerCar& car = *game.gameBoard->PlayerCar;
  game::Ore* rock = nullptr;
  for (const auto& r : game.Ores)
    if (r->id == 1006) rock = r.Get();  // field 1, second row from the line, second column
  ASSERT_NE(rock, nullptr);
  const engine::Ref<game::Ore> target(rock);
  // Parked just short of the rock, facing it: the drill reaches into the rock.
  const engine::Vector3 at = rock->transform()->position() - engine::Vector3{0.0f, 0.0f, 2.9f};
  // The unrotated car looks along +z, so it must stand at a smaller z than the rock: a rock at z
  // 10 puts it at z 7.1. Its height is 0 whatever the rock's is.
  car.rigidbody->SetPosition({at.x, 0.0f, at.z});
  car.rigidbody->SetRotation(engine::Quaternion::Identity());
  ASSERT_TRUE(h.RunUntil([&] { return target->isPlayerInside && car.is_ef_attacking; }, 10.0));
  // The sleeps add at least 400 ms of real time to the 40 frames, so that sparks have time to
  // appear before they are counted.
  for (int i = 0; i < 40; ++i) {
    te.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Checked again because the car or the rock may have changed during the extra frames.
  ASSERT_TRUE(target->isPlayerInside);
  EXPECT_TRUE(car.ef_attack->gameObject()->activeSelf());
  EXPECT_GT(car.ef_attack->particleCount(), 0);
  // Without the variable the picture is still taken, but only in memory and only checked for not
  // being empty.
  if (const char* dir = std::getenv("OREFIELD_SHOTS_DIR")) {
    fs::create_directories(dir);
    EXPECT_TRUE(window_->SaveScreenshot((fs::path(dir) / "vehicle_drilling.png").string()));
  } else {
    EXPECT_FALSE(window_->Screenshot().empty());
  }
}

}  // namespace
}  // namespace orefield::test
