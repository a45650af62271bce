#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/template/Template.h"
#include "game/models/GameModel.h"
#include "game/models/ModelFixture.h"
#include "game/support/GamePools.h"
#include "game/world/GameBoard.h"
#include "resources/ObjectPoolMgr.h"

namespace game::test {

/// The shipped mine site as the game builds it: the model fixture, the shipped tables with the
/// tuning parameters, the package the build made of assets/ with its pools, and the level
/// template read from assets/Game. Every step of the rebuild is recorded in `steps`.
class LevelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    config::ConfigManager::Instance().ParameterConfig =
        config::ConfigManager::DecodeTable<config::ParameterConfigItem>(ShippedTable("ParameterConfig"));
    engine::RegisterRenderComponents();  // the site's looks
    // The site's materials and their textures, as the built-in resources hold them (the guide
    // line's material is loaded as soon as the line flows).
    for (const char* dir : {"Materials", "Textures"})
      std::filesystem::copy(
          std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Resources" / dir, engine::Resources::folder() / dir,
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    pools = FillPoolsFromPackage(te);
    ASSERT_NE(pools, nullptr);
    GameBoard::rebuildStepWatcher = [this](const char* step) { steps.emplace_back(step); };
    Take();
  }

  void TearDown() override {
    GameBoard::rebuildStepWatcher = nullptr;
    GameBoard::devKeyDown = devKeysOfTheEngine_;
    GameBoard::devKeysEnabled = true;
    config::ConfigManager::Instance().ParameterConfig.clear();
    ModelTest::TearDown();
    engine::AssetManager::Reset();
  }

  /// The site's template text as committed.
  static std::string SiteJson() {
    return orefield::test::ReadFile(std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Game" /
                                    "GameMain.template.json");
  }

  /// Build the level under a root "Game" from the site (or from `json`); the board's creation
  /// hook rebuilds it from the save before this returns.
  GameBoard* Build(const std::string& json = SiteJson()) {
    engine::Template site = engine::Template::Parse(json, "Game_GameMain");
    auto* root = engine::GameObject::Create("Game")->transform();
    level = site.Instantiate(te.scene(), root);
    return level->GetComponent<GameBoard>();
  }

  /// The object at a path under the level, or a test failure.
  engine::Transform* At(const std::string& path) const {
    engine::Transform* t = level->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }

  /// Frames until the condition holds; package loads and save turns finish on worker threads.
  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      te.Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  /// Error lines that contain the text.
  size_t ErrorsWith(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : te.Errors())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  GameModel& game() { return Models().Game(); }

  resources::ObjectPoolMgr* pools = nullptr;
  engine::GameObject* level = nullptr;
  std::vector<std::string> steps;

 private:
  std::function<bool(char)> devKeysOfTheEngine_ = GameBoard::devKeyDown;
};

/// The numbers first, first + 1, ... (n of them).
inline std::vector<int32_t> Range(int32_t first, int32_t n) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(first + i);
  return v;
}

/// Every step of the rebuild, in its order.
inline const std::vector<std::string> kRebuildSteps = {
    "publish",       "find zones", "hide boarding zones", "collect area limit",   "converter",     "worker",
    "vehicle",       "rocks",      "loose items",         "collect stack",        "sale stacks",   "converter stacks",
    "money piles",   "robots",     "sale point",          "processed sale point", "first booster", "booster routines",
    "boarding zones"};

}  // namespace game::test
