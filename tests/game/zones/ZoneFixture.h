#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "../models/TransferFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/world/BuildingItem.h"
#include "game/world/GuideCtrl.h"
#include "game/world/OreItem.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/SaleTrigger.h"
#include "persistence/StorageModel.h"

namespace game::test {

// The world guide and the HUD tip, writing what the zones ask of them into the timeline.
struct RecordingGuide : GuideCtrl {
  void HideGuideLine() override { Timeline().push_back("guide HideGuideLine"); }
  void HideArrow(engine::Ref<engine::Transform> target) override {
    Timeline().push_back("guide HideArrow " + (target ? target->gameObject()->name() : std::string("none")));
  }
};
struct RecordingHud : TraceHud {
  void ShowPlayerTip(engine::Ref<engine::Transform> target, const std::string& text, int32_t iconState) override {
    Timeline().push_back("tip show " + (target ? target->gameObject()->name() : std::string("none")) + " " + text +
                         " " + std::to_string(iconState));
  }
  void HidePlayerTip() override { Timeline().push_back("tip hide"); }
};

/// The rules level with the collect area, both sale points (truck, load, waiting pile and money
/// pile each), the new-level building, a recording world guide and a recording HUD. The trucks
/// are not called in: tests call Init or set the truck's state.
class ZoneTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    engine::Transform* root = board->transform();
    recordingHud = Make("RecordingHud")->AddComponent<RecordingHud>();
    game().gameView = recordingHud;
    board->GuideCtrl = Make("Guide", root)->AddComponent<RecordingGuide>();

    area = Make("CollectArea", root)->AddComponent<CollectCollider>();
    area->node_collects = Make("collects", area->transform())->transform();
    board->CollectArea = area;
    sale = MakePoint<SaleTrigger>("SaleTrigger", TriggerType::SaleMoneyCollect, saleMoney);
    board->SaleTrigger = sale;
    board->SaleMoneyTrigger = saleMoney;
    processSale = MakePoint<ProcessSaleTrigger>("ProcessSaleTrigger", TriggerType::ProcessMoneyCollect, processMoney);
    board->ProcessSaleTrigger = processSale;
    board->ProcessMoneyTrigger = processMoney;

    auto* gate = Make("BuildNewLevel", root);
    for (const char* look : {"Hide", "Lock", "CanBuild", "Finish"}) Make(look, gate->transform());
    board->BuildNewLevel = gate->AddComponent<BuildingItem>();
    worker->maxCarryOreCount = 10;
    for (const char* tag : {"Player", "PlayerCar", "Robot"}) {
      auto* go = Make(std::string(tag) + "Body");
      go->SetTag(tag);
      bodies.push_back(go->AddComponent<engine::BoxCollider>());
    }
    te.Frames(1);
    Take();
  }
  void TearDown() override {
    auto& g = game();
    for (auto* s : {&g.collectAreaOres, &g.onSaleOres, &g.onSaleRemainOres, &g.processInputOres, &g.processOutOres,
                    &g.onProcessSaleOres, &g.onProcessSaleRemainOres})
      s->clear();
    g.saves.dirtyCollectTypes.clear();
    RulesTest::TearDown();
  }

  template <typename P>
  P* MakePoint(const std::string& name, TriggerType pileType, MoneyTrigger*& pile) {
    auto* point = Make(name, board->transform());
    P* p = point->AddComponent<P>();
    auto* truck = Make("truck", point->transform());
    truck->SetActive(false);
    p->node_car = truck->transform();
    p->saleOreParent = Make("load", truck->transform())->transform();
    p->saleRemainParent = Make("remain", point->transform())->transform();
    auto* pileObject = Make("MoneyTrigger", point->transform());
    pile = pileObject->AddComponent<MoneyTrigger>();
    pile->triggerType = pileType;
    pile->moneyParent = Make("money", pileObject->transform())->transform();
    return p;
  }

  /// A solid contact of the worker ("Player"), the vehicle ("PlayerCar") or a robot ("Robot").
  engine::Collision Contact(int party) const {
    return engine::Collision{bodies[static_cast<size_t>(party)], nullptr,
                             bodies[static_cast<size_t>(party)]->gameObject()};
  }
  engine::Collider* Party(int party) const { return bodies[static_cast<size_t>(party)]; }

  /// An item outside the pools with a world position of its own.
  OreItem* MakeItem(OreType type, int32_t price = 1) {
    auto* go = Make("item" + std::to_string(++itemCount));
    auto* item = go->AddComponent<OreItem>();
    item->oreType = type;
    item->salePrice = price;
    item->id = itemCount;
    go->transform()->SetPosition({static_cast<float>(itemCount % 7), 0.0f, 5.0f});
    return item;
  }
  void Fill(GameModel::OreStack& stack, int n, OreType type, int32_t price = 1) {
    for (int i = 0; i < n; ++i) stack.emplace_back(MakeItem(type, price));
  }

  /// Frames of exactly `seconds` each until `total` seconds have passed.
  void Run(double total, double step = 0.05) {
    for (double t = 0; t < total - 1e-9; t += step) te.engine().Step(step);
  }

  RecordingHud* recordingHud = nullptr;
  CollectCollider* area = nullptr;
  SaleTrigger* sale = nullptr;
  ProcessSaleTrigger* processSale = nullptr;
  MoneyTrigger* saleMoney = nullptr;
  MoneyTrigger* processMoney = nullptr;
  std::vector<engine::Collider*> bodies;
  int32_t itemCount = 0;
};

}  // namespace game::test
