#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScriptedStick.h"
#include "../support/SteeredWorker.h"
#include "../world/LevelFixture.h"
#include "game/models/CurrencyModel.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

/// The shipped site from a fresh save, with the HUD's stick in a scripted hand: the development key
/// Q puts 50 iron on the collect area, and the worker walks where the test steers it.
class ShippedSaleTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    GameBoard::devKeysEnabled = true;
    Launch();
  }
  void TearDown() override {
    steered.reset();
    stick.reset();
    LevelTest::TearDown();
  }

  void Launch() {
    board = Build();
    ASSERT_NE(board, nullptr);
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    worker = board->PlayerCtrl.Get();
    sale = board->SaleTrigger.Get();
    pile = board->SaleMoneyTrigger.Get();
    ASSERT_TRUE(worker && sale && pile);
    steered = std::make_unique<SteeredWorker>(*stick, *worker, [this] { te.Frames(1); });
    te.Frames(1);
  }
  /// The game quits (its saves written at once) and starts again over the same save.
  void Relaunch() {
    game().FlushOreSaves();
    steered.reset();
    stick.reset();
    te.scene().Destroy(level->transform()->parent()->gameObject());
    te.Frames(1);
    Models().Reset();
    Models().Init();
    Launch();
  }
  void PressQ() {
    bool pressed = false;
    GameBoard::devKeyDown = [&pressed](char key) {
      if (key != 'Q' || pressed) return false;
      pressed = true;
      return true;
    };
    te.Frames(2);
    GameBoard::devKeyDown = [](char) { return false; };
  }

  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      if (done()) return true;
      te.Seconds(0.05);
    }
    return done();
  }
  Vector3 PileFace() { return At("Buildings/BuildCollect/Finish/CollectArea/collects")->position(); }
  int32_t Trip() { return steered->Trip(PileFace(), *sale); }

  GameBoard* board = nullptr;
  std::unique_ptr<ScriptedStick> stick;
  std::unique_ptr<SteeredWorker> steered;
  PlayerCtrl* worker = nullptr;
  SaleTrigger* sale = nullptr;
  MoneyTrigger* pile = nullptr;
};

TEST_F(ShippedSaleTest, TheWorkerSellsALoadTheTruckLeavesAndThePileIsPaidOut) {
  PressQ();
  ASSERT_EQ(game().collectAreaOres.size(), 50u);
  EXPECT_EQ(worker->maxCarryOreCount, 10);
  ASSERT_TRUE(RunUntil([&] { return sale->carReady; }, 2.0)) << "the first truck has come in";
  EXPECT_EQ(sale->max_progress, 10);

  const int32_t value = Trip();
  ASSERT_GT(value, 0);
  EXPECT_EQ(game().collectAreaOres.size(), 40u);
  ASSERT_TRUE(RunUntil([&] { return pile->addMoneyNum > 0; }, 4.0)) << "the first truck has left and paid";
  EXPECT_EQ(pile->addMoneyNum, value);
  EXPECT_EQ(Models().Storage().Trigger_SaleMoney(), value);
  EXPECT_TRUE(game().onSaleOres.empty());
  EXPECT_EQ(sale->max_progress, 15);

  const int64_t before = Models().Currency().Money;
  Take();
  steered->WalkTo(pile->transform()->position(), 0.2f);
  ASSERT_TRUE(RunUntil([&] { return Models().Currency().Money != before; }, 4.0));
  EXPECT_EQ(Models().Currency().Money, before + value);
  EXPECT_EQ(pile->addMoneyNum, 0);
  std::vector<std::string> credits;
  for (const auto& line : Take())
    if (line.rfind("event resource", 0) == 0) credits.push_back(line);
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_NE(credits[0].find("\"reason_id\":\"1\""), std::string::npos) << credits[0];
  EXPECT_NE(credits[0].find("\"amount\":\"" + std::to_string(value) + "\""), std::string::npos) << credits[0];
  // The footsteps' loop has no audio source in this fixture; nothing else may fail.
  EXPECT_EQ(te.Errors().size(), ErrorsWith("Sounds_footsteps"));
}

TEST_F(ShippedSaleTest, ARelaunchRestoresTheTruckLoadTheWaitingPileAndThePileAmount) {
  PressQ();
  ASSERT_TRUE(RunUntil([&] { return sale->carReady; }, 2.0));
  const int32_t first = Trip();  // the first truck (10) leaves with it
  ASSERT_GT(first, 0);
  ASSERT_GT(Trip(), 0);  // ten onto the second truck (15)
  ASSERT_TRUE(RunUntil([&] { return sale->carReady && game().onSaleOres.size() == 10u; }, 6.0));
  EXPECT_EQ(pile->addMoneyNum, first);
  ASSERT_TRUE(steered->WalkTo(PileFace(), 0.1f, [&] { return worker->IsMaxCarry(); }));
  ASSERT_TRUE(steered->WalkTo(sale->transform()->position(), 0.1f, [&] { return worker->carryOre.empty(); }));
  // Five fill the truck, five go to the waiting pile; the game ends before the truck leaves.
  ASSERT_EQ(game().onSaleOres.size(), 15u);
  ASSERT_EQ(game().onSaleRemainOres.size(), 5u);

  Relaunch();
  EXPECT_EQ(game().onSaleOres.size(), 15u);
  EXPECT_EQ(game().onSaleRemainOres.size(), 5u);
  EXPECT_EQ(game().collectAreaOres.size(), 20u);
  EXPECT_EQ(pile->addMoneyNum, first);
  EXPECT_EQ(sale->max_progress, 15);
  EXPECT_EQ(sale->progressText, "15/15");
  ASSERT_TRUE(sale->text_progress);
  EXPECT_EQ(sale->text_progress->text(), "15/15");
  // Restored at its capacity, the load is sold right after the first arrival.
  ASSERT_TRUE(RunUntil([&] { return pile->addMoneyNum > first; }, 4.0));
  EXPECT_TRUE(game().onSaleOres.empty());
  EXPECT_EQ(sale->max_progress, 20);
}

}  // namespace
}  // namespace game::test
