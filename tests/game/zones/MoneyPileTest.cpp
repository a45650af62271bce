/*
 * Tests the money piles, which keep two separate things: the amount owed and the pieces shown for
 * it. addMoney raises the amount, lays pieces into a grid and saves under the key of the pile's
 * type; standing in the pile credits the whole amount and sends the pieces flying to the worker.
 * Since the pieces are fewer than the amount suggests, the tests check both after each action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZoneFixture.h"
#include "game/models/CurrencyModel.h"

namespace game::test {
namespace {

class MoneyPileTest : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    UseShippedPackage();
    // The grid is set before Init(). With 3 x 3 places in three layers, the display limit comes to
    // 27 pieces.
    saleMoney->gridWidth = 3;
    saleMoney->gridHeight = 3;
    saleMoney->Init();
    Take();
  }
  int Pieces() const { return saleMoney->moneyParent->childCount(); }
};

TEST_F(MoneyPileTest, PaymentsAddTheirTensUpToTheDisplayLimitAndSaveTheAmount) {
  auto& storage = Models().Storage();
  // Parameter 11 holds three layers of the 3 x 3 grid.
  EXPECT_EQ(saleMoney->showMax, 27);
  // A marker that no payment here produces: while 77 is still stored, nothing has been saved.
  storage.SetTrigger_SaleMoney(77);
  struct Step {
    int32_t val;
    int32_t amount;
    int pieces;
    int32_t saved;
  };
  // The rows build on each other. After 9, paying 15 gives 24 but one piece, as only the payment's
  // own ten counts; another 15 gives 39 and two pieces, not three. The 1000 would add 100 pieces,
  // of which 25 still fit.
  const Step steps[] = {
      {0, 0, 0, 77},           // nothing, not even the save
      {-5, 0, 0, 77},          //
      {9, 9, 0, 9},            // no piece below 10
      {15, 24, 1, 24},         // each payment shows its own tens
      {15, 39, 2, 39},         //
      {1000, 1039, 27, 1039},  // the display stops at showMax, the amount does not
      {30, 1069, 27, 1069},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.val);
    saleMoney->addMoney(s.val);
    EXPECT_EQ(saleMoney->addMoneyNum, s.amount);
    EXPECT_EQ(Pieces(), s.pieces);
    EXPECT_EQ(storage.Trigger_SaleMoney(), s.saved);
  }
  struct Slot {
    int index;
    engine::Vector3 pos;
  };
  // Places fill along x, then z, then upwards: index 10 is the second place of the second layer,
  // 0.1 above the first, and 26 is the last corner of the third.
  for (const Slot& s : {Slot{0, {-0.38f, 0.095f, -0.18f}}, Slot{4, {0.0f, 0.095f, 0.0f}},
                        Slot{10, {0.0f, 0.195f, -0.18f}}, Slot{26, {0.38f, 0.295f, 0.18f}}}) {
    const engine::Transform* piece = saleMoney->moneyParent->GetChild(s.index);
    ExpectNearV(piece->localPosition(), s.pos);
    ExpectNearV(piece->localScale(), {0.6f, 0.6f, 0.6f});
  }
  EXPECT_EQ(storage.Trigger_SaleProcessMoney(), 0);
}

TEST_F(MoneyPileTest, EachPileTypeKeepsItsAmountUnderItsOwnKey) {
  auto& storage = Models().Storage();
  processMoney->addMoney(40);
  EXPECT_EQ(storage.Trigger_SaleProcessMoney(), 40);
  EXPECT_EQ(storage.Trigger_SaleMoney(), 0);
  saleMoney->triggerType = TriggerType::Sale;  // any other type keeps its money for the level only
  saleMoney->addMoney(20);
  EXPECT_EQ(saleMoney->addMoneyNum, 20);
  EXPECT_EQ(storage.Trigger_SaleMoney(), 0);
  EXPECT_EQ(storage.Trigger_SaleProcessMoney(), 40);
  // Reads the storage again after a restart, which shows that the amount was really written.
  Relaunch();
  EXPECT_EQ(Models().Storage().Trigger_SaleProcessMoney(), 40);
}

TEST_F(MoneyPileTest, StandingInThePileCreditsItOnceAndTheMoneyFliesToTheWorker) {
  auto& storage = Models().Storage();
  auto& money = Models().Currency();
  const int64_t before = money.Money;
  saleMoney->addMoney(35);
  saleMoney->addMoney(12);
  // 35 shows three pieces and 12 shows one, although the sum of 47 holds four tens only by chance
  // of the same count.
  ASSERT_EQ(Pieces(), 4);
  Take();
  // Compared after the flight, to show that no piece stays attached to the worker.
  const int workerChildren = worker->transform()->childCount();
  const size_t freePieces = pools->FreeObjects<resources::MoneyItem>()->size();
  saleMoney->OnTriggerEnter(Party(0));
  // Just short of the 3 s stay period; the next 0.1 s passes it.
  Run(2.95);
  EXPECT_TRUE(Only(Take(), "event resource").empty());
  Run(0.1);
  EXPECT_EQ(money.Money, before + 47);
  EXPECT_EQ(saleMoney->addMoneyNum, 0);
  EXPECT_EQ(storage.Trigger_SaleMoney(), 0);
  const auto t = Take();
  const auto credits = Only(t, "event resource");
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_NE(credits[0].find("\"reason_id\":\"1\""), std::string::npos) << credits[0];
  EXPECT_NE(credits[0].find("\"amount\":\"47\""), std::string::npos) << credits[0];
  EXPECT_EQ(Only(t, "msg Update_Money"), std::vector<std::string>{"msg Update_Money"});
  // Up 2 in 0.2 s, then into the worker and gone; the effect waits for the last piece.
  Run(0.1);
  // About 0.15 s after the credit the pieces are still rising, so none has gone and no effect has
  // started.
  EXPECT_EQ(Pieces(), 4);
  EXPECT_EQ(board->eftParent->childCount(), 0);
  Run(0.25);
  EXPECT_EQ(Pieces(), 0);
  EXPECT_EQ(worker->transform()->childCount(), workerChildren);
  ASSERT_EQ(board->eftParent->childCount(), 1);
  ExpectNearV(board->eftParent->GetChild(0)->position(), worker->transform()->position() + engine::Vector3{0, 0.5f, 0});
  // The four pieces are back in the pool for later payments.
  EXPECT_EQ(pools->FreeObjects<resources::MoneyItem>()->size(), freePieces + 4);
  Run(1.1);
  EXPECT_EQ(board->eftParent->childCount(), 0);
  // The next stay period finds nothing to credit.
  Run(3.0);
  EXPECT_EQ(money.Money, before + 47);
  EXPECT_TRUE(Only(Take(), "event resource").empty());
}

TEST_F(MoneyPileTest, WithoutAWorkerTheMoneyIsCreditedAndThePiecesStay) {
  saleMoney->addMoney(25);
  board->PlayerCtrl = nullptr;
  const int64_t before = Models().Currency().Money;
  // Called directly, without a stay in the zone. The amount is credited in full, but with nobody
  // to fly to, the two pieces for 25 remain and no effect plays.
  saleMoney->recieveMoney();
  EXPECT_EQ(Models().Currency().Money, before + 25);
  EXPECT_EQ(saleMoney->addMoneyNum, 0);
  Run(1.0);
  EXPECT_EQ(Pieces(), 2);
  EXPECT_EQ(board->eftParent->childCount(), 0);
}

}  // namespace
}  // namespace game::test
