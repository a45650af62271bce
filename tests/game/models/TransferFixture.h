#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/sound/SoundManager.h"
#include "game/models/GameModel.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"

namespace game::test {

inline void ExpectNearV(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

/// A level board with a worker, the collect area, the converter and both sale points, each zone
/// with its own item parent; the sound hook and the vibrations go to the timeline.
class TransferTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    auto& sound = framework::SoundManager::Instance();
    sound.SetVibrator([](int64_t ms, int32_t amplitude) {
      Timeline().push_back("vibrate " + std::to_string(ms) + " " + std::to_string(amplitude));
    });
    // The manager's throttles outlive a test; every test's clock starts well past the last one's.
    clockBase_ += 1000.0f;
    sound.SetGameClock([] { return clockBase_ + engine::Time::time(); });
    MakeBoard();
  }

  void TearDown() override {
    auto& g = Models().Game();
    for (auto* s : {&g.collectAreaOres, &g.onSaleOres, &g.onSaleRemainOres, &g.processInputOres, &g.processOutOres,
                    &g.onProcessSaleOres, &g.onProcessSaleRemainOres})
      s->clear();
    g.saves.dirtyCollectTypes.clear();
    g.gameBoard = nullptr;
    auto& sound = framework::SoundManager::Instance();
    sound.SetVibrator(nullptr);
    sound.SetGameClock(nullptr);
    ModelTest::TearDown();
  }

  static engine::Transform* Node(const char* name) { return engine::GameObject::Create(name)->transform(); }

  void MakeBoard() {
    // The board stands in for the level's references only: inactive, it rebuilds nothing and runs
    // no frame work.
    auto* boardObject = Node("board")->gameObject();
    boardObject->SetActive(false);
    board = boardObject->AddComponent<GameBoard>();
    worker = Node("worker")->gameObject()->AddComponent<PlayerCtrl>();
    worker->carryOreParent = Node("back");
    area = Node("collect")->gameObject()->AddComponent<CollectCollider>();
    area->node_collects = Node("collectItems");
    auto* converter = Node("converter")->gameObject()->AddComponent<ProcessCollider>();
    converter->SetEnabled(false);  // the model's moves alone: the body converts nothing meanwhile
    input = Node("input")->gameObject()->AddComponent<ProcessInputTrigger>();
    input->oresParent = Node("inputItems");
    output = Node("output")->gameObject()->AddComponent<ProcessOutTrigger>();
    output->oresParent = Node("outputItems");
    converter->ProcessInputTrigger = input;
    converter->ProcessOutTrigger = output;
    sale = Node("sale")->gameObject()->AddComponent<SaleTrigger>();
    sale->saleOreParent = Node("truck");
    sale->saleRemainParent = Node("remain");
    processSale = Node("processSale")->gameObject()->AddComponent<ProcessSaleTrigger>();
    processSale->saleOreParent = Node("processTruck");
    processSale->saleRemainParent = Node("processRemain");
    board->PlayerCtrl = worker;
    board->CollectArea = area;
    board->ProcessCollider = converter;
    board->SaleTrigger = sale;
    board->ProcessSaleTrigger = processSale;
    Models().Game().gameBoard = board;
  }

  RobotCtrl* MakeRobot(int32_t capacity) {
    auto* robot = Node("robot")->gameObject()->AddComponent<RobotCtrl>();
    robot->carryOreParent = Node("robotBack");
    robot->maxCarryOreCount = capacity;
    return robot;
  }

  /// An item outside the pools, at a world position of its own (so a flight has somewhere to start).
  OreItem* MakeItem(OreType type, int32_t id, OreType processOut = OreType::None) {
    auto* go = engine::GameObject::Create("item" + std::to_string(id));
    auto* item = go->AddComponent<OreItem>();
    item->oreType = type;
    item->processOut = processOut;
    item->id = id;
    go->transform()->SetPosition({static_cast<float>(id), 0.0f, 5.0f});
    return item;
  }

  /// Fill a stack with items numbered first, first + 1, ... bottom to top.
  void Fill(GameModel::OreStack& stack, int n, int first, OreType type, OreType processOut = OreType::None) {
    for (int i = 0; i < n; ++i) stack.emplace_back(MakeItem(type, first + i, processOut));
  }

  static std::vector<int32_t> Ids(const GameModel::OreStack& stack) {
    std::vector<int32_t> ids;
    for (const auto& r : stack) ids.push_back(r ? r->id : -1);
    return ids;
  }

  /// The timeline lines of one kind ("sound", "vibrate", "msg").
  static std::vector<std::string> Lines(const std::vector<std::string>& t, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& line : t)
      if (line.rfind(kind + " ", 0) == 0) out.push_back(line);
    return out;
  }

  void Settle() { te.Seconds(2.0); }

  GameBoard* board = nullptr;
  PlayerCtrl* worker = nullptr;
  CollectCollider* area = nullptr;
  ProcessInputTrigger* input = nullptr;
  ProcessOutTrigger* output = nullptr;
  SaleTrigger* sale = nullptr;
  ProcessSaleTrigger* processSale = nullptr;
  static inline float clockBase_ = 0.0f;
};

}  // namespace game::test
