#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "game/models/CurrencyModel.h"
#include "persistence/StorageModel.h"
#include "support/ScriptedStick.h"
#include "support/SteeredWorker.h"

namespace orefield::test {
namespace {

using engine::Vector3;

/// The whole game from a fresh save, headless: the development key Q puts 50 iron on the collect
/// area and a scripted stick walks the worker.
class ShippedSaleGameTest : public ShippedGameTest {
 protected:
  void TearDown() override {
    steered.reset();
    stick.reset();
    game::GameBoard::devKeyDown = devKeys_;
    game::GameBoard::devKeysEnabled = devKeysEnabled_;
    ShippedGameTest::TearDown();
  }
  void Start() {
    Launch();
    game::GameBoard& b = board();
    stick = std::make_unique<game::test::ScriptedStick>(h.ui());
    b.Joystick = stick->joystick();
    worker = b.PlayerCtrl.Get();
    sale = b.SaleTrigger.Get();
    pile = b.SaleMoneyTrigger.Get();
    ASSERT_TRUE(worker && sale && pile);
    steered = std::make_unique<game::test::SteeredWorker>(*stick, *worker, [this] { te.Frames(1); });
  }
  void PressQ() {
    game::GameBoard::devKeysEnabled = true;
    bool pressed = false;
    game::GameBoard::devKeyDown = [&pressed](char key) {
      if (key != 'Q' || pressed) return false;
      pressed = true;
      return true;
    };
    te.Frames(2);
    game::GameBoard::devKeyDown = [](char) { return false; };
  }
  bool Play(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      if (done()) return true;
      te.Seconds(0.05);
    }
    return done();
  }
  game::GameModel& model() { return game::Models().Game(); }
  Vector3 PileFace() { return board().CollectArea->node_collects->position(); }

  std::unique_ptr<game::test::ScriptedStick> stick;
  std::unique_ptr<game::test::SteeredWorker> steered;
  game::PlayerCtrl* worker = nullptr;
  game::SaleTrigger* sale = nullptr;
  game::MoneyTrigger* pile = nullptr;

 private:
  std::function<bool(char)> devKeys_ = game::GameBoard::devKeyDown;
  bool devKeysEnabled_ = game::GameBoard::devKeysEnabled;
};

TEST_F(ShippedSaleGameTest, FromAFreshSaveALoadIsSoldPaidIntoThePileCollectedAndKeptAcrossARelaunch) {
  Start();
  PressQ();
  ASSERT_EQ(model().collectAreaOres.size(), 50u);
  EXPECT_EQ(worker->maxCarryOreCount, 10);
  ASSERT_TRUE(Play([&] { return sale->carReady; }, 2.0)) << "the first truck has come in";
  EXPECT_EQ(sale->max_progress, 10);

  // One load: the first truck leaves full and pays its pile.
  const int32_t value = steered->Trip(PileFace(), *sale);
  ASSERT_GT(value, 0);
  ASSERT_TRUE(Play([&] { return pile->addMoneyNum > 0; }, 4.0));
  EXPECT_EQ(pile->addMoneyNum, value);
  EXPECT_EQ(sale->max_progress, 15);

  // Standing in the pile credits exactly that, once.
  const int64_t before = game::Models().Currency().Money;
  const size_t errorsBefore = te.log().Messages(engine::LogLevel::Error).size();
  steered->WalkTo(pile->transform()->position(), 0.2f);
  ASSERT_TRUE(Play([&] { return game::Models().Currency().Money != before; }, 4.0));
  EXPECT_EQ(game::Models().Currency().Money, before + value);
  EXPECT_EQ(pile->addMoneyNum, 0);
  Play([] { return false; }, 3.5);
  EXPECT_EQ(game::Models().Currency().Money, before + value);
  EXPECT_EQ(te.log().Messages(engine::LogLevel::Error).size(), errorsBefore);

  // Two more loads: ten onto the second truck, then five fill it and five wait on the pile.
  ASSERT_GT(steered->Trip(PileFace(), *sale), 0);
  ASSERT_TRUE(Play([&] { return sale->carReady && model().onSaleOres.size() == 10u; }, 6.0));
  ASSERT_TRUE(steered->WalkTo(PileFace(), 0.1f, [&] { return worker->IsMaxCarry(); }));
  ASSERT_TRUE(steered->WalkTo(sale->transform()->position(), 0.1f, [&] { return worker->carryOre.empty(); }));
  ASSERT_EQ(model().onSaleOres.size(), 15u);
  ASSERT_EQ(model().onSaleRemainOres.size(), 5u);
  pile->addMoney(7);  // something waiting in the pile too

  // Quit partway, before the truck leaves, and launch again.
  steered.reset();
  stick.reset();
  Quit();
  Start();
  EXPECT_EQ(model().onSaleOres.size(), 15u);
  EXPECT_EQ(model().onSaleRemainOres.size(), 5u);
  EXPECT_EQ(model().collectAreaOres.size(), 20u);
  EXPECT_EQ(pile->addMoneyNum, 7);
  EXPECT_EQ(sale->max_progress, 15);
  // The full load leaves right after the first arrival.
  ASSERT_TRUE(Play([&] { return pile->addMoneyNum > 7; }, 4.0));
  EXPECT_TRUE(model().onSaleOres.empty());
}

}  // namespace
}  // namespace orefield::test
