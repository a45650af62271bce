/*
 * Builds a playable level in code and lets tests drive the game model's rules against it while a
 * shared timeline records what the models asked for. The traced pieces push a line from each
 * override and, except where only the request matters, then hand the call to the real class, so
 * lines from nested work follow the line of their cause. Messages join the same timeline through a
 * recorder that SetUp subscribes and TearDown removes. A test calls MakeLevel first, adds
 * UseShippedPackage if it needs pools, and reads the lines back with Take.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ModelFixture.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "game/RegisterGameComponents.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameModel.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/RegisterComponents.h"

namespace game::test {

inline std::string OnOff(bool v) { return v ? "1" : "0"; }

// The level's pieces, each writing what the models ask of it into the timeline.
struct TraceCar : PlayerCar {
  // The line is pushed before the base call, so whatever the real head change reports comes after
  // it in the timeline.
  void ChangeHeadType(CarHeadType type) override {
    Timeline().push_back("car ChangeHeadType " + std::to_string(ToInt(type)));
    PlayerCar::ChangeHeadType(type);
  }
  // The sound overrides stop here: the base is not called, so a test sees the request without any
  // sound work running.
  void UpdateCarSound() override { Timeline().push_back("car UpdateCarSound"); }
  void StopCarSounds() override { Timeline().push_back("car StopCarSounds"); }
};
struct TraceWorker : PlayerCtrl {
  void SetInCar(bool inCarState) override {
    Timeline().push_back("worker SetInCar " + OnOff(inCarState));
    PlayerCtrl::SetInCar(inCarState);
  }
};
struct TraceCamera : CameraCtrl {
  // Only the request is kept, with the force flag as 1 or 0; the real field of view code does not
  // run.
  void UpdateCameraFOV(bool force) override { Timeline().push_back("camera UpdateCameraFOV " + OnOff(force)); }
};
struct TraceBoard : GameBoard {
  void initPlayerPos() override {
    Timeline().push_back("board initPlayerPos");
    GameBoard::initPlayerPos();
  }
  void initPlayerCarPos(bool birth) override {
    Timeline().push_back("board initPlayerCarPos " + OnOff(birth));
    GameBoard::initPlayerCarPos(birth);
  }
  /// Whether StartPropGen runs the booster routines or only reports the call.
  bool runRoutines = false;
  // With runRoutines left false, the call ends at the timeline line. InitPropGen below has no such
  // switch and reaches the base on each call.
  void StartPropGen() override {
    Timeline().push_back("board StartPropGen");
    if (runRoutines) GameBoard::StartPropGen();
  }
  void InitPropGen() override {
    Timeline().push_back("board InitPropGen");
    GameBoard::InitPropGen();
  }
  void CheckGuide(bool addLog) override {
    Timeline().push_back("board CheckGuide " + OnOff(addLog));
    GameBoard::CheckGuide(addLog);
  }
};
struct TraceHud : GameView {
  void PlayMaskAnim() override { Timeline().push_back("hud PlayMaskAnim"); }
  // The buff is not shown, only written as type number and seconds: type value 2 for 30 seconds
  // gives "hud AddBuff 2 30".
  void AddBuff(BuffType type, int64_t seconds) override {
    Timeline().push_back("hud AddBuff " + std::to_string(ToInt(type)) + " " + std::to_string(seconds));
  }
};

/// Records the messages of boarding, heads, buildings and the crystal, with a building id payload.
struct RulesMessageRecorder {
  // The type is compared before the cast, so a message with another payload, or with an empty one,
  // is written by name alone instead of throwing. A BuildType of value 3 gives "msg
  // Update_Build_State 3".
  void On(const framework::MessageBody& body) {
    std::string line = "msg " + body.name;
    if (!body.param.empty() && body.param[0].type() == typeid(BuildType))
      line += " " + std::to_string(ToInt(std::any_cast<BuildType>(body.param[0])));
    Timeline().push_back(line);
  }
};
// SetUp and TearDown both loop over this one list, which keeps each registration paired with its
// removal.
inline const char* const kRulesMessages[] = {"Update_Player_InCar_State", "Update_PlayerCar_Head", "Update_Build_State",
                                             "Crystal_Unlock"};

/// Random draws read from a script, in order; an exhausted script repeats its last value.
class ScriptedRandom : public engine::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values) : values_(values.begin(), values.end()) {}
  // The last value is never popped, which is what makes it repeat: {0.2, 0.7} yields 0.2, 0.7, 0.7
  // and so on. An empty script yields 0.0.
  double NextDouble() override {
    if (values_.size() > 1) {
      double v = values_.front();
      values_.pop_front();
      return v;
    }
    return values_.empty() ? 0.0 : values_.front();
  }

 private:
  std::deque<double> values_;
};

/// The model fixture with the booster and tuning tables, a level made of traced pieces, the HUD
/// and the screen guide, and the shipped package (pools, boosters, robots) when asked for.
class RulesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    resources::RegisterComponentTypes();
    RegisterGameComponents();
    auto& config = config::ConfigManager::Instance();
    // The configuration manager is shared by the whole process, so the tables filled here are
    // cleared again in TearDown.
    config.ItemConfig = config::ConfigManager::DecodeTable<config::ItemConfigItem>(ShippedTable("ItemConfig"));
    config.ParameterConfig =
        config::ConfigManager::DecodeTable<config::ParameterConfigItem>(ShippedTable("ParameterConfig"));
    for (const char* name : kRulesMessages)
      framework::MessageManager::Instance().RegisterMessage(name, &rulesRecorder_, &RulesMessageRecorder::On);
  }
  void TearDown() override {
    // A scripted source belongs to the test that installed it and must not stay in use after that
    // test ends.
    engine::Random::SetSource(nullptr);
    // The message manager was given the address of a member of this fixture, so the listeners have
    // to go before the fixture is destroyed.
    for (const char* name : kRulesMessages)
      framework::MessageManager::Instance().RemoveMessageListener(name, &rulesRecorder_, &RulesMessageRecorder::On);
    auto& config = config::ConfigManager::Instance();
    config.ItemConfig.clear();
    config.ParameterConfig.clear();
    if (usesPackage_) engine::AssetManager::Reset();
    ModelTest::TearDown();
  }

  GameModel& game() { return Models().Game(); }
  engine::Scene& scene() { return h.te().scene(); }
  engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
    return scene().CreateGameObject(name, parent);
  }

  /// A level: board, worker, vehicle, camera, boarding zones, parents and birth points, the HUD
  /// with its leave button, and the screen guide with a hand.
  void MakeLevel() {
    // The board comes first because its transform is the parent of the level's other pieces. The
    // HUD and the guide are made without a parent and stand outside it.
    board = Make("Level")->AddComponent<TraceBoard>();
    engine::Transform* root = board->transform();
    auto* playerBirth = Make("playerBirth", root)->transform();
    // Worker and vehicle get different birth points, and the worker also a turn of 90 degrees, so
    // a test can tell which point a placement used.
    playerBirth->SetPosition({1, 0, 2});
    playerBirth->SetEulerAngles({0, 90, 0});
    Make("playerCarBirth", root)->transform()->SetPosition({5, 0, 5});

    worker = Make("Worker", root)->AddComponent<TraceWorker>();
    worker->rigidbody = worker->gameObject()->AddComponent<engine::Rigidbody>();
    // The level has no ground, so with gravity on the worker would fall while frames run.
    worker->rigidbody->SetUseGravity(false);
    worker->eft_walk = Make("Dust", worker->transform());
    worker->carryOreParent = Make("Carry", worker->transform())->transform();
    board->PlayerCtrl = worker;

    car = Make("Car", root)->AddComponent<TraceCar>();
    car->playerParent = Make("Seat", car->transform())->transform();
    // No field of the car points to the heads; they can be reached only through the hierarchy, as
    // model/heads and then the head's name.
    auto* heads = Make("heads", Make("model", car->transform())->transform())->transform();
    for (const char* head : {"drillHead", "collectHead", "crystalHead"}) Make(head, heads);
    board->PlayerCar = car;
    board->CameraCtrl = Make("Camera", root)->AddComponent<TraceCamera>();
    board->CarInTrigger = Make("CarIn", root)->AddComponent<CarInTrigger>();
    board->CarOutTrigger = Make("CarOut", root)->AddComponent<CarOutTrigger>();
    board->oresParent = Make("Ores", root)->transform();
    board->propParent = Make("Props", root)->transform();
    board->eftParent = Make("Effects", root)->transform();
    board->prop1Birth = Make("prop1Birth", root)->transform();
    board->prop1Birth->SetPosition({20, 0, 0});
    board->prop9Birth = Make("prop9Birth", root)->transform();
    board->prop9Birth->SetPosition({0, 0, 20});
    board->prop10Birth = Make("prop10Birth", root)->transform();
    board->prop10Birth->SetPosition({-20, 0, 0});
    board->robotsParent = Make("Robots", root)->transform();
    board->robotsBirths = Make("RobotBirths", root)->transform();
    for (int k = 0; k < 4; ++k) {
      auto* birth = Make("Birth" + std::to_string(k), board->robotsBirths.Get())->transform();
      // Each birth point has its own place and heading: k = 2 stands at (12, 0, -3) and is turned
      // by 60 degrees.
      birth->SetPosition({10.0f + static_cast<float>(k), 0, -3});
      birth->SetEulerAngles({0, 30.0f * static_cast<float>(k), 0});
    }
    game().gameBoard = board;

    hud = Make("Hud")->AddComponent<TraceHud>();
    hud->btn_home = Make("btn_home", hud->transform())->AddComponent<engine::Button>();
    game().gameView = hud;
    guide = Make("Guide")->AddComponent<UIGuideCtrl>();
    guide->hand = Make("Hand", guide->transform());
    for (const char* finger : {"rightDown", "leftDown", "rightUp", "leftUp"}) Make(finger, guide->hand->transform());
    // The guide is created directly and not opened as a screen, so its awake step is called by
    // hand, once the hand and its four finger nodes exist.
    guide->OnViewAwake();
    // Drops whatever building the level wrote, so the test's own lines come first.
    Take();
  }

  /// The package the build made of assets/ as the default package, and the pools filled from it.
  void UseShippedPackage() {
    // Set before anything can fail: a failed ASSERT leaves this function early, and TearDown must
    // still reset the asset manager.
    usesPackage_ = true;
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto r = p.Initialize(
        {engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
    ASSERT_TRUE(r.succeeded) << r.error;
    engine::AssetManager::SetDefaultPackage(p);
    pools = Make("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
    engine::Task<> init = pools->Init();
    ASSERT_TRUE(PumpUntil([&] { return init.IsDone(); }));
    init.Result();
    Take();
  }

  /// Run frames until the condition holds; loads finish on worker threads, so this waits in real time.
  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is tested before the deadline, so one that already holds needs no frame. Each
    // turn runs one frame and then sleeps briefly to let the loading threads work; a timeout
    // returns false for the caller to assert on.
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      h.te().Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  /// The lines of the timeline that start with `prefix`.
  static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    // The search is held to position 0, so a prefix found later in a line does not count. "car"
    // would also match a line starting with "carry"; a trailing space in the prefix avoids that.
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  // These stay null until MakeLevel has run, and pools until UseShippedPackage has.
  TraceBoard* board = nullptr;
  TraceWorker* worker = nullptr;
  TraceCar* car = nullptr;
  TraceHud* hud = nullptr;
  UIGuideCtrl* guide = nullptr;
  resources::ObjectPoolMgr* pools = nullptr;
  RulesMessageRecorder rulesRecorder_;
  bool usesPackage_ = false;
};

}  // namespace game::test
