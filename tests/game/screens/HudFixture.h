#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../models/SessionFixture.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/screens/GameView.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "localization/Localization.h"
#include "localization/RegisterComponents.h"
#include "persistence/StorageModel.h"
#include "support/UIHarness.h"

namespace game::test {

inline constexpr const char* kHud = "UI/Layer/UI_GameView";

/// A level started with the shipped HUD, screen guide and small screens (and the sound button's
/// two pictures) in the default package. The screens the top buttons open are probes.
class HudTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    localization::RegisterComponentTypes();      // the labels take their texts by key
    engine::RegisterRenderComponents();          // the experience flight's particles
    framework::SoundManager::Instance().Init();  // the music switch needs the scene's music source
    Fill();
    pkg_.Write();
    engine::AssetManager::Reset();
    engine::AssetPackage& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    ASSERT_TRUE(p.Initialize({pkg_.folder(), std::make_shared<orefield::test::PrefixOpenService>()}).succeeded);
    engine::AssetManager::SetDefaultPackage(p);
    auto& ui = h.manager();
    for (const auto& [key, id] : std::vector<std::pair<const char*, int>>{{"Game", 4},
                                                                          {"GamePause", 6},
                                                                          {"GameGuide", 7},
                                                                          {"LevelUpView", 12},
                                                                          {"NetErrView", 15},
                                                                          {"MapView", 16},
                                                                          {"GameOver", 5}})
      ui.AddViewConf(key,
                     framework::ViewConf(id, std::string("UI_") + (std::string(key) == "Game" ? "GameView" : key)));
    for (const auto& [key, id] :
         std::vector<std::pair<const char*, int>>{{"IndividuationView", 11}, {"DailyQuestView", 13}}) {
      ui.AddViewConf(key, framework::ViewConf(id, "Resources", std::string("Probe_") + key));
      h.AddResource(std::string("Probe_") + key, framework::uitest::ScreenJson(key));
    }
    // The whole text table, read at once from the built-in folder.
    const std::filesystem::path table = engine::Resources::folder() / "Config" / "LanguageConfig.json";
    std::filesystem::create_directories(table.parent_path());
    std::filesystem::copy_file(orefield::test::SourcePath("assets/Config/LanguageConfig.json"), table,
                               std::filesystem::copy_options::overwrite_existing);
    engine::Resources::SetFolder(engine::Resources::folder());  // forget what was loaded before
    localization::Localization::Init(language_, localization::LanguagePathConfig{});
    BeforeLevel();
    StartLevel();
    ASSERT_TRUE(Until([] { return framework::UIManager::Instance().GetViewComp("Game") != nullptr; }));
    Take();
  }

  void TearDown() override {
    localization::Localization::Reset();
    SessionTest::TearDown();
  }

  /// Runs before the level starts (the HUD reads the save when it opens).
  virtual void BeforeLevel() {}
  /// More assets for the default package, added before it is written.
  virtual void AddPackageAssets(orefield::test::TestPackage& /*package*/) {}

  /// Frames (and real time, for bundles read on worker threads) until the condition holds.
  bool Until(const std::function<bool()>& done, double realSeconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      te.Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  /// A worker and a vehicle on the level board.
  void AddWorkerAndVehicle() {
    engine::Scene& scene = te.scene();
    engine::Transform* boardRoot = board().transform();
    worker_ = scene.CreateGameObject("Worker", boardRoot)->AddComponent<PlayerCtrl>();
    car_ = scene.CreateGameObject("Car", boardRoot)->AddComponent<PlayerCar>();
    car_->playerParent = scene.CreateGameObject("Seat", car_->transform())->transform();
    board().PlayerCtrl = worker_;
    board().PlayerCar = car_;
  }
  void SetStep(int32_t step) { Models().Storage().SetguideSubStep(step); }
  /// A main camera with a follow camera and the board's camera control over it.
  CameraCtrl* AddCameraCtrl() {
    engine::Scene& scene = te.scene();
    engine::Transform* boardRoot = board().transform();
    auto* cameraObject = scene.CreateGameObject("Main Camera", boardRoot);
    cameraObject->AddComponent<engine::Camera>();
    auto* follow = cameraObject->AddComponent<engine::FollowCamera>();
    auto* ctrl = scene.CreateGameObject("CameraCtrl", boardRoot)->AddComponent<CameraCtrl>();
    ctrl->camera = follow;
    board().CameraCtrl = ctrl;
    return ctrl;
  }
  /// A building visual with its four state looks under the board.
  BuildingItem* AddBuilding(const char* name, BuildType type) {
    auto* building = te.scene().CreateGameObject(name, board().transform())->AddComponent<BuildingItem>();
    building->buildType = type;
    for (const char* look : {"hide", "lock", "canBuild", "finish"})
      te.scene().CreateGameObject(look, building->transform());
    return building;
  }
  /// The worker boards or leaves as far as the HUD sees it.
  void Drive(bool inCar) {
    worker_->inCar = inCar;
    framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_Player_InCar_State);
  }

  GameView& hud() { return *g().gameView; }
  GameBoard& board() { return *g().gameBoard; }
  std::string Path(const std::string& under) const { return std::string(kHud) + "/" + under; }
  /// Whether a tap on the object at the path reaches it through the raycast.
  bool Reaches(const std::string& under) { return h.ui().Click(Path(under)); }
  bool Active(const std::string& under) { return te.Get(Path(under)).activeInHierarchy(); }

  /// The analytics events of a category since the last Take, as their JSON.
  std::vector<std::string> Events(const std::string& category) {
    std::vector<std::string> out;
    const std::string prefix = "event " + category + " ";
    for (const auto& line : Timeline())
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }

  orefield::test::TestPackage pkg_;
  std::string language_ = "en";
  PlayerCtrl* worker_ = nullptr;
  PlayerCar* car_ = nullptr;

 private:
  void Fill() {
    pkg_.Add("screens", "Game_GameMain", engine::AssetKind::Template, kLevelJson);
    for (const char* name : {"GameView", "GameGuide", "GamePause", "LevelUpView", "NetErrView", "MapView", "GameOver"})
      pkg_.Add(
          "ui", std::string("UI_") + name, engine::AssetKind::Template,
          orefield::test::ReadFile(orefield::test::SourcePath(std::string("assets/UI/") + name + ".template.json")));
    // Every picture of the look, named as the package names them ("Icon_coin", "Icon_ico_task2").
    for (const char* folder : {"GameImg", "Icon"}) {
      const std::filesystem::path dir = orefield::test::SourcePath(std::string("assets/") + folder);
      if (!std::filesystem::exists(dir)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png")
          pkg_.Add("pictures", std::string(folder) + "_" + entry.path().stem().string(), engine::AssetKind::Image,
                   orefield::test::ReadFile(entry.path()));
    }
    AddPackageAssets(pkg_);
  }
};

}  // namespace game::test
