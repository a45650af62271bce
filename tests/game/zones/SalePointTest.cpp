/*
 * Drives the raw and the processed sale point through their truck cycle: a truck arrives, ores fly
 * onto it, it leaves once it is full and the last ore has landed, the sale is paid, a new capacity
 * is chosen and the next truck comes. Time moves only through Run, so many checks sit shortly
 * before and after a computed moment, and changing a duration means recomputing them. Capacities
 * come from a fixed script or from a table range with scripted draws, and live in the storage
 * model. Tips and tutorial events are read back from a log that Take hands over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ZoneFixture.h"
#include "game/models/DailyQuestModel.h"
#include "localization/Localization.h"

namespace game::test {
namespace {

using engine::Vector3;

class SalePointTest : public ZoneTest {
 protected:
  // Replaces the global random source. The draws are consumed in order by whatever asks next, so
  // their position in the list matters.
  void Script(std::vector<double> draws) {
    engine::Random::SetSource(std::make_shared<ScriptedRandom>(std::move(draws)));
  }
  /// Pooled items of `type` on the worker's back.
  void Carry(int n, OreType type) {
    for (int i = 0; i < n; ++i) worker->carryOre.emplace_back(game().GenerateOreItem(type));
  }
  int SellGoodsProgress() {
    // A missing quest reads as progress 0.
    DailyQuestSaveModel* q = Models().DailyQuest().GetDailyQuestSaveModel(3);
    return q ? q->DoNum : 0;
  }
  static float TruckX(const SalePoint* p) { return p->node_car->localPosition().x; }
};

TEST_F(SalePointTest, CapacitiesFollowTheScriptThenTheBuildingsRangeAcrossARelaunch) {
  auto& storage = Models().Storage();
  // None of these draws is used by the first three capacities 10, 15 and 20, which come from the
  // script; they wait for the range draws after the relaunch.
  Script({0.0, 0.99999, 0.5});
  sale->Init();  // nothing stored: the first scripted capacity
  EXPECT_EQ(sale->max_progress, 10);
  EXPECT_EQ(storage.SaleCarCapacity(), 10);
  sale->updateMaxProgress();
  EXPECT_EQ(sale->max_progress, 15);
  EXPECT_EQ(storage.GuideSaleCarCapacity(), (std::vector<int32_t>{10, 15}));

  // The relaunch renews the models, so the storage is fetched again under a new name and the board
  // is attached to the new game model by hand.
  Relaunch();
  game().gameBoard = board;
  auto& again = Models().Storage();
  EXPECT_EQ(again.SaleCarCapacity(), 15);
  EXPECT_EQ(again.GuideSaleCarCapacity(), (std::vector<int32_t>{10, 15}));
  // Set to a wrong value first, so that 15 afterwards shows Init read the stored capacity.
  sale->max_progress = 40;
  sale->Init();  // a stored capacity is taken as it is
  EXPECT_EQ(sale->max_progress, 15);
  // The first 20 takes no draw. Then 0.0 gives 20 + 0 = 20, 0.99999 x 21 = 20.99979 gives 20 + 20
  // = 40, and 0.5 x 21 = 10.5 gives 20 + 10 = 30.
  const int32_t expected[] = {20, 20, 40, 30};  // the script's last step, then row 8002's [20, 41)
  for (int32_t want : expected) {
    sale->updateMaxProgress();
    EXPECT_EQ(sale->max_progress, want);
    EXPECT_EQ(again.SaleCarCapacity(), want);
  }
  // Drawn capacities are not added to the list; it holds the three script steps and nothing more.
  EXPECT_EQ(again.GuideSaleCarCapacity(), (std::vector<int32_t>{10, 15, 20}));

  // The processed point draws from row 8007's [10, 21) from its first truck on.
  Script({0.0, 0.99999});
  // The range has 11 values: 0.0 gives 10, and 0.99999 x 11 = 10.99989 gives 10 + 10 = 20. This
  // point leaves the raw point's script list as it was.
  processSale->Init();
  EXPECT_EQ(processSale->max_progress, 10);
  EXPECT_EQ(again.ProcessSaleCarCapacity(), 10);
  processSale->updateMaxProgress();
  EXPECT_EQ(processSale->max_progress, 20);
  EXPECT_EQ(again.GuideSaleCarCapacity(), (std::vector<int32_t>{10, 15, 20}));
}

TEST_F(SalePointTest, WithoutItsTableRowAPointKeepsItsCapacity) {
  config::ConfigManager::Instance().BuildingConfig.clear();
  // 40 lies outside the processed range of 10 to 20, so it cannot be mistaken for a drawn
  // capacity. With no row, Init keeps it, stores nothing and logs an error.
  processSale->max_progress = 40;
  processSale->Init();
  EXPECT_EQ(processSale->max_progress, 40);
  EXPECT_EQ(Models().Storage().ProcessSaleCarCapacity(), 0);
  EXPECT_FALSE(te.Errors().empty());
}

TEST_F(SalePointTest, TheRawTrucksWholeCycle) {
  UseShippedPackage();
  auto& g = game();
  sale->Init();
  EXPECT_EQ(sale->progressText, "0/10");
  EXPECT_TRUE(sale->node_car->gameObject()->activeSelf());
  ExpectNearV(sale->node_car->localPosition(), {-20, 0, -3});
  // The arrival takes about a second: at 0.5 s the truck is still moving, at 1.05 s it stands
  // ready.
  Run(0.5);
  EXPECT_TRUE(sale->isCarAnimating);
  EXPECT_FALSE(sale->carReady);
  Run(0.55);
  EXPECT_TRUE(sale->carReady);
  EXPECT_FALSE(sale->isCarAnimating);
  ExpectNearV(sale->node_car->localPosition(), {0, 0, -3});

  // An oversized batch: ten onto the truck, three onto the pile.
  Carry(13, OreType::Iron);
  // Copied from the top of the stack downwards, the order in which items are sold, so the first
  // ten entries are those that go onto the truck. The payout check and the pool check below rely
  // on that.
  std::vector<engine::Ref<OreItem>> sold(worker->carryOre.rbegin(), worker->carryOre.rend());
  const int32_t price = sold[0]->salePrice;
  sale->OnTriggerEnter(Party(1));  // the vehicle's entry sells the worker's stack
  EXPECT_TRUE(worker->carryOre.empty());
  EXPECT_FALSE(worker->isCarrying);
  EXPECT_EQ(g.onSaleOres.size(), 10u);
  EXPECT_EQ(g.onSaleRemainOres.size(), 3u);
  EXPECT_EQ(sale->progressText, "10/10");
  // The batch's last item (to the pile) lands at 0.48 + 0.4 s; the truck waits for it.
  Run(0.85);
  // Items start 0.04 s apart, so the thirteenth starts at 12 x 0.04 = 0.48 s and lands at 0.88 s.
  // The checks at 0.85 s and 0.90 s lie on either side of it.
  EXPECT_TRUE(sale->carReady);
  Run(0.05);
  EXPECT_FALSE(sale->carReady);
  EXPECT_TRUE(sale->isCarAnimating);
  for (const auto& item : g.onSaleOres) EXPECT_EQ(item->transform()->parent(), sale->saleOreParent.Get());

  // Out to x 20 in 1 s, then paid: the pile, the quest, the pools, the next capacity.
  Run(0.9);
  // The trip began at 0.88 s and ends at 1.88 s. Now, at 1.80 s, nothing is paid yet; at 1.95 s it
  // is, for the ten ores on the truck and not for the three on the pile.
  EXPECT_EQ(saleMoney->addMoneyNum, 0);
  Run(0.15);
  EXPECT_EQ(saleMoney->addMoneyNum, 10 * price);
  EXPECT_EQ(Models().Storage().Trigger_SaleMoney(), 10 * price);
  EXPECT_EQ(SellGoodsProgress(), 10);
  EXPECT_TRUE(g.onSaleOres.empty());
  for (int k = 0; k < 10; ++k) EXPECT_FALSE(sold[static_cast<size_t>(k)]->gameObject()->activeSelf()) << k;
  EXPECT_FALSE(sale->node_car->gameObject()->activeSelf());
  EXPECT_EQ(sale->max_progress, 15);
  EXPECT_FALSE(sale->isCarAnimating);
  EXPECT_EQ(sale->progressText, "10/10");  // the departed truck's until the next one comes

  // The pause, then the next truck pulls the pile and, not full, stays.
  Run(1.9);
  // The two-second pause runs from 1.88 s to 3.88 s, so the truck is still hidden at 3.85 s and
  // shown at 4.00 s.
  EXPECT_FALSE(sale->node_car->gameObject()->activeSelf());
  Run(0.15);
  EXPECT_TRUE(sale->node_car->gameObject()->activeSelf());
  EXPECT_EQ(sale->progressText, "0/15");
  Run(1.0);
  EXPECT_TRUE(sale->carReady);
  EXPECT_EQ(g.onSaleOres.size(), 3u);
  EXPECT_TRUE(g.onSaleRemainOres.empty());
  EXPECT_EQ(sale->progressText, "3/15");
  // Three of fifteen do not fill the truck, so it has to stay however long it waits.
  Run(3.0);
  EXPECT_TRUE(sale->carReady);
  EXPECT_EQ(SellGoodsProgress(), 10);
}

TEST_F(SalePointTest, TheProcessedTrucksTripPauseAndCapacity) {
  UseShippedPackage();
  auto& g = game();
  // The draws give 10 for the first truck and 10 + 5 = 15 for the second, since 0.5 x 11 = 5.5.
  Script({0.0, 0.5});
  processSale->Init();
  EXPECT_EQ(processSale->max_progress, 10);
  ExpectNearV(processSale->node_car->localPosition(), {-20, 0, 0});
  Run(1.05);
  ASSERT_TRUE(processSale->carReady);
  ExpectNearV(processSale->node_car->localPosition(), {-3, 0, 0});
  // The raw items lie under the processed ones, and the point takes items by type, so these two
  // are left on the worker's back.
  Carry(2, OreType::Iron);
  Carry(10, OreType::GoldProcess);
  processSale->OnTriggerEnter(Party(0));
  EXPECT_EQ(g.onProcessSaleOres.size(), 10u);
  EXPECT_EQ(worker->carryOre.size(), 2u);  // the raw items stay, with the tip
  EXPECT_EQ(
      Only(Take(), "tip"),
      std::vector<std::string>{"tip show Worker " + localization::Localization::Get("Wrong Selling Point") + " 0"});
  const int32_t price = g.onProcessSaleOres[0]->salePrice;
  Run(0.8);  // the last landing at 0.76 s
  EXPECT_TRUE(processSale->isCarAnimating);
  Run(0.6);
  // This truck drives back the way it came, to x below its stop at -3, while the raw one drives on
  // to x 20.
  EXPECT_LT(TruckX(processSale), -3.0f);
  Run(0.5);
  EXPECT_EQ(processMoney->addMoneyNum, 10 * price);
  EXPECT_EQ(Models().Storage().Trigger_SaleProcessMoney(), 10 * price);
  // Processed sales pay out but do not advance the quest that counts raw ones.
  EXPECT_EQ(SellGoodsProgress(), 0);
  EXPECT_EQ(processSale->max_progress, 15);
  EXPECT_EQ(Models().Storage().ProcessSaleCarCapacity(), 15);
  // The next truck comes after 1 s, not 2 s.
  Run(1.0);
  // The truck left at 0.76 s and was gone at 1.76 s, so the next one sets out at 2.76 s. The clock
  // stands at 2.90 s; a two-second pause would last until 3.76 s.
  EXPECT_TRUE(processSale->isCarAnimating);
  EXPECT_TRUE(processSale->node_car->gameObject()->activeSelf());
  processSale->OnTriggerExit(Party(0));
  EXPECT_EQ(Only(Take(), "tip"), std::vector<std::string>{"tip hide"});
}

TEST_F(SalePointTest, AnArrivingTruckLeavesAtOnceOnlyWhenItCameFull) {
  UseShippedPackage();
  auto& g = game();
  auto& storage = Models().Storage();
  // Stored before Init, so Init takes this 10 as it is and the ten ores below make the truck full
  // on arrival.
  storage.SetSaleCarCapacity(10);
  // Restored full: sold right after the arrival.
  for (int i = 0; i < 10; ++i) g.onSaleOres.emplace_back(g.GenerateOreItem(OreType::Iron, sale->saleOreParent.Get()));
  sale->Init();
  Run(1.05);
  // Restored ores lie on the truck already and none is in the air, so there is no landing to wait
  // for.
  EXPECT_FALSE(sale->carReady);
  EXPECT_TRUE(sale->isCarAnimating);
  Run(1.0);
  EXPECT_TRUE(g.onSaleOres.empty());
  EXPECT_GT(saleMoney->addMoneyNum, 0);

  // The next capacity is the first scripted one: the stored one was not drawn from the script.
  EXPECT_EQ(sale->max_progress, 10);
}

TEST_F(SalePointTest, APullThatFillsTheTruckLeavesAtItsLastLanding) {
  UseShippedPackage();
  auto& g = game();
  Models().Storage().SetSaleCarCapacity(10);
  for (int i = 0; i < 12; ++i)
    g.onSaleRemainOres.emplace_back(g.GenerateOreItem(OreType::Iron, sale->saleRemainParent.Get()));
  sale->Init();
  Run(1.05);
  ASSERT_TRUE(sale->carReady);
  // Ores count as loaded when they take off: all ten are in the list and in the text while they
  // are still flying.
  EXPECT_EQ(g.onSaleOres.size(), 10u);
  EXPECT_EQ(g.onSaleRemainOres.size(), 2u);
  EXPECT_EQ(sale->progressText, "10/10");
  Run(0.65);
  // The pull starts at 1.0 s and its tenth ore lands 9 x 0.04 + 0.4 = 0.76 s later, at 1.76 s. The
  // clock stands at 1.70 s here and at 1.85 s for the next check.
  EXPECT_TRUE(sale->carReady) << "leaves at the last landing, 0.76 s after the arrival";
  Run(0.15);
  EXPECT_FALSE(sale->carReady);
  EXPECT_TRUE(sale->isCarAnimating);
}

TEST_F(SalePointTest, ABatchThatFillsTheTruckWaitsForAnEarlierBatchStillInTheAir) {
  UseShippedPackage();
  auto& g = game();
  Models().Storage().SetSaleCarCapacity(10);
  sale->Init();
  Run(1.05);
  ASSERT_TRUE(sale->carReady);
  // A robot's eight items (the last lands 0.28 + 0.4 s on), then the worker's two fill the truck
  // and land first (0.05 + 0.04 + 0.4 s).
  RobotCtrl* robot = Make("Robot")->AddComponent<RobotCtrl>();
  robot->carryOreParent = Make("RobotBack", robot->transform())->transform();
  robot->maxCarryOreCount = 8;
  for (int i = 0; i < 8; ++i) robot->carryOre.emplace_back(g.GenerateOreItem(OreType::Copper));
  g.RobotSaleCollectOre(robot);
  EXPECT_EQ(sale->FlyingToTruck(), 8);
  Run(0.05);
  Carry(2, OreType::Iron);
  sale->saleCollectOre();
  // The truck is full by count now, but ores from two batches are still in the air. The departure
  // has to wait for the last of them, not for the batch that filled the truck.
  EXPECT_EQ(g.onSaleOres.size(), 10u);
  Run(0.5);  // the worker's batch has landed; the robot's is still flying
  EXPECT_TRUE(sale->carReady);
  EXPECT_GT(sale->FlyingToTruck(), 0);
  // This brings the clock to 0.70 s after the robot's launch, just past its last landing at 0.68
  // s.
  Run(0.15);
  EXPECT_FALSE(sale->carReady);
  EXPECT_EQ(sale->FlyingToTruck(), 0);
  // Each ore must be attached to the truck's parent by now; one left behind in flight would not
  // travel with it.
  for (const auto& item : g.onSaleOres) {
    EXPECT_EQ(item->transform()->parent(), sale->saleOreParent.Get());
    EXPECT_TRUE(item->gameObject()->activeSelf());
  }
  Run(1.1);
  EXPECT_TRUE(g.onSaleOres.empty());
}

TEST_F(SalePointTest, EntryHooksEndTheirTutorialSteps) {
  auto& storage = Models().Storage();
  struct Case {
    bool processed;
    int step, next;
    int building;
  };
  for (const Case& c : {Case{false, 10007, 10008, 8003}, Case{true, 10026, 10031, 8009}}) {
    SCOPED_TRACE(c.step);
    // The two pointers have different types, and the cast gives the conditional a common one.
    SalePoint* point = c.processed ? static_cast<SalePoint*>(processSale) : sale;
    const std::string zoneName = c.processed ? "ProcessSaleTrigger" : "SaleTrigger";
    // Another step: nothing.
    storage.SetguideSubStep(c.step - 1);
    point->OnTriggerEnter(Party(0));
    EXPECT_TRUE(Only(Take(), "guide").empty());
    // Leaving in between makes the next call a new entry, and the Take below drops what the exit
    // logged.
    point->OnTriggerExit(Party(0));
    storage.SetguideSubStep(c.step);
    Take();
    point->OnTriggerEnter(Party(0));  // empty hands: the hook runs on every entry
    EXPECT_EQ(storage.guideSubStep(), c.next);
    EXPECT_EQ(game().GetBuildingState(c.building), 3);
    std::vector<std::string> seen;
    for (const auto& l : Take()) {
      if (l.rfind("event guide", 0) == 0) {
        // Both keys are 8 characters long with their quotes and colon, hence the offsets of 8. The
        // step ids used here have five digits.
        const auto step = l.find("\"step\":\"");
        seen.push_back(
            "guide " +
            l.substr(l.find("\"type\":\"") + 8, l.find('"', l.find("\"type\":\"") + 8) - l.find("\"type\":\"") - 8) +
            " " + l.substr(step + 8, 5));
      } else if (l.rfind("event build", 0) == 0 && l.find("build_change") != std::string::npos) {
        seen.push_back("build_change " + std::to_string(c.building));
        EXPECT_NE(l.find("\"build_id\":\"" + std::to_string(c.building) + "\""), std::string::npos) << l;
      } else if (l.rfind("guide ", 0) == 0 || l.rfind("board ", 0) == 0) {
        seen.push_back(l);
      }
    }
    // The order is part of the check, and it differs: the processed point reports its building
    // before the step ends, the raw point after. The processed point also starts 18001 and 19001.
    const std::vector<std::string> want =
        c.processed ? std::vector<std::string>{"guide HideGuideLine",     "guide HideArrow " + zoneName,
                                               "build_change 8009",       "guide guide_end 10026",
                                               "guide guide_start 18001", "guide guide_start 19001",
                                               "board CheckGuide 1"}
                    : std::vector<std::string>{"guide HideGuideLine", "guide HideArrow " + zoneName,
                                               "guide guide_end 10007", "build_change 8003", "board CheckGuide 1"};
    // What the board's step switch shows for the next step is the tutorial's; it logs its start.
    const auto checkAt = std::find(seen.begin(), seen.end(), "board CheckGuide 1");
    // Asserted because the range built below reaches one past this position, which must not be the
    // end.
    ASSERT_NE(checkAt, seen.end());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), checkAt + 1), want);
    EXPECT_NE(std::find(checkAt, seen.end(), "guide guide_start " + std::to_string(c.next)), seen.end());
    point->OnTriggerExit(Party(0));
  }
}

TEST_F(SalePointTest, APointDestroyedWhileItsTruckIsOutPaysNothingAndCallsNoTruck) {
  UseShippedPackage();
  auto& g = game();
  // Two items fill this truck. The second lands at 0.04 + 0.4 = 0.44 s, so at 0.5 s it is on its
  // way out.
  Models().Storage().SetSaleCarCapacity(2);
  sale->Init();
  Run(1.05);
  ASSERT_TRUE(sale->carReady);
  Carry(2, OreType::Iron);
  sale->OnTriggerEnter(Party(0));
  Run(0.5);
  ASSERT_TRUE(sale->isCarAnimating);  // on its way out
  te.scene().Destroy(sale->gameObject());
  // The board's pointer is cleared by hand, so the game model finds no sale point instead of a
  // destroyed one.
  board->SaleTrigger = nullptr;
  // Four seconds would cover the rest of the trip, the payout, the two-second pause and the next
  // arrival, had any of them survived the point.
  Run(4.0);
  EXPECT_EQ(Models().Storage().Trigger_SaleMoney(), 0);
  EXPECT_EQ(Models().Storage().SaleCarCapacity(), 2) << "no next capacity drawn";
  for (const auto& line : te.Errors()) EXPECT_EQ(line.find("truck departure"), std::string::npos) << line;
  g.onSaleOres.clear();
  // Robots unloading at a point that is gone do nothing.
  RobotCtrl* robot = Make("Robot")->AddComponent<RobotCtrl>();
  robot->carryOre.emplace_back(g.GenerateOreItem(OreType::Iron));
  g.RobotSaleCollectOre(robot);
  EXPECT_EQ(robot->carryOre.size(), 1u);
}

TEST_F(SalePointTest, AWorkerWithProcessedItemsAtTheRawPointKeepsThemAndSeesTheTip) {
  UseShippedPackage();
  // The point is made ready by hand instead of through Init, so no truck has to arrive first. With
  // a capacity of ten the two gold ores do not fill it.
  sale->carReady = true;
  sale->max_progress = 10;
  Carry(3, OreType::CopperProcess);
  Carry(2, OreType::Gold);
  worker->SetCarrying(true);
  sale->OnTriggerEnter(Party(0));
  EXPECT_EQ(game().onSaleOres.size(), 2u);
  EXPECT_EQ(worker->carryOre.size(), 3u);
  EXPECT_TRUE(worker->isCarrying);
  EXPECT_EQ(
      Only(Take(), "tip"),
      std::vector<std::string>{"tip show Worker " + localization::Localization::Get("Wrong Selling Point") + " 0"});
  // Only the processed ones left: nothing sold here, the tip again.
  sale->OnTriggerExit(Party(0));
  sale->OnTriggerEnter(Party(1));
  // The log starts after the previous Take, so the hide from the exit comes before the tip of the
  // new entry.
  EXPECT_EQ(Only(Take(), "tip"),
            (std::vector<std::string>{
                "tip hide", "tip show Worker " + localization::Localization::Get("Wrong Selling Point") + " 0"}));
}

}  // namespace
}  // namespace game::test
