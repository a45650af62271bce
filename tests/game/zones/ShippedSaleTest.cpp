#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScriptedStick.h"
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
    te.Frames(1);
  }
  /// The game quits (its saves written at once) and starts again over the same save.
  void Relaunch() {
    game().FlushOreSaves();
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

  Vector3 Where() const { return worker->transform()->position(); }
  /// Steer straight at `target` (x, z) until within `near` or `done()`; then let go of the stick.
  bool WalkTo(Vector3 target, float near, const std::function<bool()>& done = nullptr, int frames = 1200) {
    bool reached = false;
    for (int i = 0; i < frames; ++i) {
      if (done && done()) {
        reached = true;
        break;
      }
      const Vector3 d{target.x - Where().x, 0.0f, target.z - Where().z};
      const float len = std::sqrt(d.x * d.x + d.z * d.z);
      if (!done && len < near) {
        reached = true;
        break;
      }
      stick->Set({d.x / std::max(len, 1e-3f), d.z / std::max(len, 1e-3f)});
      te.Frames(1);
    }
    stick->Set({0.0f, 0.0f});
    te.Frames(2);
    return reached;
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      if (done()) return true;
      te.Seconds(0.05);
    }
    return done();
  }
  /// Into the collect pile for a full load, then into the raw sale point until the hands are empty.
  /// Returns the sale value of what was sold.
  int32_t Trip() {
    const Vector3 pileFace = At("Buildings/BuildCollect/Finish/CollectArea/collects")->position();
    EXPECT_TRUE(WalkTo(pileFace, 0.1f, [&] { return worker->IsMaxCarry(); })) << "picked up at the pile";
    int32_t value = 0;
    for (const auto& item : worker->carryOre) value += item->salePrice;
    EXPECT_TRUE(WalkTo(sale->transform()->position(), 0.1f, [&] { return worker->carryOre.empty(); })) << "sold";
    // Out of the zone again, so the next entry sells.
    WalkTo(sale->transform()->position() + Vector3{3.5f, 0.0f, 3.0f}, 0.3f);
    return value;
  }

  GameBoard* board = nullptr;
  std::unique_ptr<ScriptedStick> stick;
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
  EXPECT_EQ(game().collectAreaOres.size(), 40u);
  ASSERT_TRUE(RunUntil([&] { return pile->addMoneyNum > 0; }, 4.0)) << "the first truck has left and paid";
  EXPECT_EQ(pile->addMoneyNum, value);
  EXPECT_EQ(Models().Storage().Trigger_SaleMoney(), value);
  EXPECT_TRUE(game().onSaleOres.empty());
  EXPECT_EQ(sale->max_progress, 15);

  const int64_t before = Models().Currency().Money;
  Take();
  WalkTo(pile->transform()->position(), 0.2f);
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
  Trip();                        // ten onto the second truck (15)
  ASSERT_TRUE(RunUntil([&] { return sale->carReady && game().onSaleOres.size() == 10u; }, 6.0));
  EXPECT_EQ(pile->addMoneyNum, first);
  const Vector3 pileFace = At("Buildings/BuildCollect/Finish/CollectArea/collects")->position();
  ASSERT_TRUE(WalkTo(pileFace, 0.1f, [&] { return worker->IsMaxCarry(); }));
  ASSERT_TRUE(WalkTo(sale->transform()->position(), 0.1f, [&] { return worker->carryOre.empty(); }));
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
