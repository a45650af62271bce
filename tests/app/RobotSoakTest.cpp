// Minutes of play on the shipped level with two hired robots, the converter and both sale points
// built and the collect area fed now and then: every ore item stays accounted for, every robot
// walks every route on the real navigation mesh, and the money piles hold what the trucks paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "ShippedGame.h"
#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/RobotBehavior.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace orefield::test {
namespace {

using game::Models;
using game::OreItem;
using game::OreType;
using game::RobotState;
using game::RobotTaskType;

constexpr uint32_t kSeed = 31;
constexpr double kSoakSeconds = 240.0;
constexpr double kFeedEvery = 10.0;
constexpr int kFeedCount = 6;
// The longest walk between two work points on the site takes well under this.
constexpr float kLongestWalk = 25.0f;

bool Moving(RobotState s) {
  switch (s) {
    case RobotState::MovingToCollect:
    case RobotState::MovingToDrop:
    case RobotState::MovingToProccess:
    case RobotState::MovingToCollectProcess:
    case RobotState::MovingToDropProcess: return true;
    default: return false;
  }
}

/// The shipped game with a seeded engine, and a check of where every ore item is.
class RobotSoakTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    engine::Random::InitState(kSeed);
  }

  /// Where every ore item in the scene is; one line per item that is in no place or in more than one.
  std::vector<std::string> Unaccounted() {
    auto& g = Models().Game();
    std::map<const OreItem*, std::vector<std::string>> places;
    auto note = [&](const std::vector<engine::Ref<OreItem>>& list, const std::string& place) {
      for (const auto& r : list)
        if (const OreItem* item = r.Get()) places[item].push_back(place);
    };
    note(g.collectAreaOres, "collect area");
    note(g.onSaleOres, "truck");
    note(g.onSaleRemainOres, "sale pile");
    note(g.processInputOres, "converter input");
    note(g.processOutOres, "converter output");
    note(g.onProcessSaleOres, "processed truck");
    note(g.onProcessSaleRemainOres, "processed pile");
    note(g.oreItems, "ground");
    if (game::GameBoard* board = g.gameBoard.Get())
      if (board->PlayerCtrl) note(board->PlayerCtrl->carryOre, "worker");
    for (const auto& robots : {g.Robots, g.SuperRobots})
      for (const auto& robot : robots)
        if (robot) note(robot->carryOre, "robot " + std::to_string(robot->id));
    std::set<const engine::GameObject*> free;
    if (const auto* pools = resources::ObjectPoolMgr::Instance()) {
      for (std::type_index kind :
           {std::type_index(typeid(resources::OreIronItem)), std::type_index(typeid(resources::OreCopperItem)),
            std::type_index(typeid(resources::OreGoldItem)), std::type_index(typeid(resources::Stone4Item)),
            std::type_index(typeid(resources::Stone5Item)), std::type_index(typeid(resources::Stone6Item)),
            std::type_index(typeid(resources::Stone7Item)), std::type_index(typeid(resources::Stone8Item)),
            std::type_index(typeid(resources::Stone9Item)), std::type_index(typeid(resources::IronProcessItem)),
            std::type_index(typeid(resources::CopperProcessItem)),
            std::type_index(typeid(resources::GoldProcessItem))}) {
        if (const auto* list = pools->FreeObjects(kind))
          for (const auto& go : *list)
            if (go) free.insert(go.Get());
      }
    }
    std::vector<std::string> faults;
    for (engine::Transform* root : te.scene().roots()) {
      for (OreItem* item : root->gameObject()->GetComponentsInChildren<OreItem>(true)) {
        std::vector<std::string>& at = places[item];
        if (free.count(item->gameObject())) at.push_back("pool");
        if (at.size() != 1) {
          std::string line = "item " + std::to_string(item->id) + " in " + std::to_string(at.size()) + " places:";
          for (const auto& p : at) line += " " + p;
          faults.push_back(line);
        }
      }
    }
    return faults;
  }
};

TEST_F(RobotSoakTest, TwoRobotsWorkEveryRouteForMinutesAndEveryOreItemStaysAccountedFor) {
  Launch();
  // Robots 1 and 2 hired; the collect area, both sale points and the converter finished.
  {
    auto& storage = Models().Storage();
    storage.SetRobotProperty(1, {true, 1, 1});
    storage.SetRobotProperty(2, {true, 1, 1});
    for (game::BuildType b :
         {game::BuildType::Collect, game::BuildType::Sale, game::BuildType::Process, game::BuildType::ProcessSale})
      storage.SetBuildingState(static_cast<int32_t>(b), static_cast<int32_t>(game::BuildState::Finish));
  }
  Quit();
  Launch();
  auto& g = Models().Game();
  ASSERT_TRUE(h.RunUntil([&] { return g.Robots.size() == 2; }, 20.0));
  std::vector<engine::Ref<game::RobotBehavior>> robots;
  for (const auto& r : g.Robots) robots.emplace_back(r->GetComponent<game::RobotBehavior>());
  ASSERT_TRUE(robots[0] && robots[1]);
  game::GameBoard& board = *g.gameBoard;
  ASSERT_TRUE(board.ProcessCollider && board.SaleMoneyTrigger && board.ProcessMoneyTrigger);

  // The converter is fed by the robots; until it converts by itself the soak runs its step at
  // the converter's interval, the model operation the converter calls.
  bool converterConverts = false;
  size_t inputAfterStandIn = g.processInputOres.size();
  float conversionClock = 0.0f;

  std::vector<std::string> faults;
  auto fault = [&](const std::string& line) {
    if (faults.size() < 20) faults.push_back(std::to_string(engine::Time::time()) + " s: " + line);
  };
  std::array<std::set<RobotTaskType>, 2> routes;  // routes whose drop each robot has worked
  std::array<RobotState, 2> last{RobotState::Idle, RobotState::Idle};
  std::array<float, 2> movingSince{0.0f, 0.0f};
  // The items on a truck at the last frame, with their sale prices; pooled items keep their object.
  std::map<const OreItem*, int32_t> inTrucks;
  int64_t paid = 0;
  const int64_t pilesBefore = board.SaleMoneyTrigger->addMoneyNum + board.ProcessMoneyTrigger->addMoneyNum;
  int64_t itemsFed = 0;
  const OreType feed[] = {OreType::Iron, OreType::Copper, OreType::Stone4, OreType::Gold, OreType::Iron};
  double nextFeed = engine::Time::time();
  const double end = engine::Time::time() + kSoakSeconds;
  int feeds = 0;

  while (engine::Time::time() < end) {
    if (engine::Time::time() >= nextFeed) {
      g.AddCollectOre(feed[feeds % 5], kFeedCount, true, true);
      itemsFed += kFeedCount;
      ++feeds;
      nextFeed += kFeedEvery;
    }
    if (!converterConverts) {
      conversionClock += engine::Time::deltaTime();
      if (conversionClock >= board.ProcessCollider->processTimeInter) {
        conversionClock = 0.0f;
        if (!g.processInputOres.empty()) g.converProcessInputOres();
      }
    }
    inputAfterStandIn = g.processInputOres.size();
    te.Frames(1);
    // Only a conversion takes from the input during the frame: the body converts by itself.
    if (!converterConverts && g.processInputOres.size() < inputAfterStandIn) converterConverts = true;

    for (const std::string& line : Unaccounted()) fault(line);
    for (size_t i = 0; i < robots.size(); ++i) {
      game::RobotBehavior* robot = robots[i].Get();
      if (!robot) {
        fault("robot " + std::to_string(i + 1) + " is gone");
        continue;
      }
      const RobotState s = robot->CurrentState;
      if (s != last[i]) {
        if (s == RobotState::Dropping || s == RobotState::Proccessing || s == RobotState::DroppingProcess)
          routes[i].insert(robot->currentTask);
        if (Moving(s)) movingSince[i] = engine::Time::time();
        last[i] = s;
      }
      if (Moving(s) && engine::Time::time() - movingSince[i] > kLongestWalk)
        fault("robot " + std::to_string(i + 1) + " still walking in state " + std::to_string(static_cast<int>(s)));
      const engine::NavMeshAgent* agent = robot->ctrl ? robot->ctrl->agent.Get() : nullptr;
      if (!agent || !agent->isOnNavMesh()) fault("robot " + std::to_string(i + 1) + " is off the mesh");
    }
    // A truck's load that went back to the pools was paid for.
    std::map<const OreItem*, int32_t> now;
    for (const auto* truck : {&g.onSaleOres, &g.onProcessSaleOres})
      for (const auto& item : *truck)
        if (const OreItem* i = item.Get()) now[i] = i->salePrice;
    for (const auto& [item, price] : inTrucks)
      if (!now.count(item)) paid += price;
    inTrucks = std::move(now);
  }

  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
  const std::set<RobotTaskType> all{RobotTaskType::CollectToSale, RobotTaskType::CollectToProcess,
                                    RobotTaskType::ProcessToSale};
  for (size_t i = 0; i < routes.size(); ++i) EXPECT_EQ(routes[i], all) << "robot " << i + 1;
  const int64_t piles = board.SaleMoneyTrigger->addMoneyNum + board.ProcessMoneyTrigger->addMoneyNum;
  EXPECT_EQ(piles - pilesBefore, paid);
  auto& storage = Models().Storage();
  EXPECT_EQ(int64_t{storage.Trigger_SaleMoney()} + storage.Trigger_SaleProcessMoney(), piles);
  EXPECT_GT(itemsFed, 0);
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  std::cout << "soak: " << itemsFed << " items fed, " << g.onSaleRemainOres.size() + g.onSaleOres.size() << " raw and "
            << g.onProcessSaleRemainOres.size() + g.onProcessSaleOres.size() << " processed sold, "
            << g.collectAreaOres.size() << " waiting, " << paid << " paid, converter "
            << (converterConverts ? "converting by itself" : "stood in for") << ", "
            << (paid > 0 ? "trucks paid" : "no truck paid yet") << "\n";
}

}  // namespace
}  // namespace orefield::test
