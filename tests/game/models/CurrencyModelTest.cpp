/*
 * Checks what the currency model does to balances, to the save and to its listeners when money or
 * stars are added or spent. A table of operations runs from the same starting balances, and the
 * lines that the fixture's timeline recorded are compared in order, so a swapped message and
 * analytics event fails the test. The models are then made again over the same save to prove that
 * the balance was stored and not just held in memory. Further tests cover the starting balances,
 * what a listener sees during a message, and sums beyond 32 bits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

class CurrencyModelTest : public ModelTest {};

// Builds the expected line for one balance change. The numbers are written as JSON strings, and
// the session, level and step are fixed to the values the table test runs with, so SessionId must
// be "S1" for a match.
std::string Resource(int id, int op, int amount, int before, int after, int reason) {
  return "event resource {\"type\":\"currency\",\"id\":\"" + std::to_string(id) + "\",\"op\":\"" + std::to_string(op) +
         "\",\"amount\":\"" + std::to_string(amount) + "\",\"before\":\"" + std::to_string(before) + "\",\"after\":\"" +
         std::to_string(after) + "\",\"reason_id\":\"" + std::to_string(reason) +
         "\",\"session_id\":\"S1\",\"level_id\":\"1\",\"step_id\":\"1\"}";
}

TEST_F(CurrencyModelTest, EveryOperationSavesThenAnnouncesInItsOrder) {
  struct Case {
    const char* name;
    std::function<bool(CurrencyModel&)> run;  // returns whether it spent (true for additions)
    bool result;
    int64_t money, star;
    std::vector<std::string> timeline;
  };
  // Money operations send Update_Money before the resource event, while star operations send the
  // resource event before their message. A refused operation leaves the balances alone and the
  // timeline empty. Spending exactly the balance is allowed: 40 - 40 = 0, whereas 41 is refused.
  const Case cases[] = {
      {"AddMoney from a quest",
       [](CurrencyModel& c) {
         c.AddMoney(50, 3);
         return true;
       },
       true,
       90,
       4,
       {"msg Update_Money", "sound Sounds_get_money", Resource(51, 1, 50, 40, 90, 3), "msg Update_Money_Add 50"}},
      {"AddMoney from a money pile has no coin flight",
       [](CurrencyModel& c) {
         c.AddMoney(50, 1);
         return true;
       },
       true,
       90,
       4,
       {"msg Update_Money", "sound Sounds_get_money", Resource(51, 1, 50, 40, 90, 1)}},
      {"MinusMoney logged",
       [](CurrencyModel& c) { return c.MinusMoney(15, 32, true); },
       true,
       25,
       4,
       {"msg Update_Money", "msg Update_Money_Cost", Resource(51, 0, 15, 40, 25, 32)}},
      {"MinusMoney unlogged",
       [](CurrencyModel& c) { return c.MinusMoney(10, 32, false); },
       true,
       30,
       4,
       {"msg Update_Money", "msg Update_Money_Cost"}},
      {"MinusMoney of the whole balance",
       [](CurrencyModel& c) { return c.MinusMoney(40, 31, true); },
       true,
       0,
       4,
       {"msg Update_Money", "msg Update_Money_Cost", Resource(51, 0, 40, 40, 0, 31)}},
      {"MinusMoney negative", [](CurrencyModel& c) { return c.MinusMoney(-5, 31, true); }, false, 40, 4, {}},
      {"MinusMoney above the balance", [](CurrencyModel& c) { return c.MinusMoney(41, 31, true); }, false, 40, 4, {}},
      {"AddStar for a level",
       [](CurrencyModel& c) {
         c.AddStar(1, 35);
         return true;
       },
       true,
       40,
       5,
       {Resource(52, 1, 1, 4, 5, 35), "msg start_num_change"}},
      {"MinusStar",
       [](CurrencyModel& c) { return c.MinusStar(3, 36); },
       true,
       40,
       1,
       {Resource(52, 0, 3, 4, 1, 36), "msg start_num_change"}},
      {"MinusStar negative", [](CurrencyModel& c) { return c.MinusStar(-1, 36); }, false, 40, 4, {}},
      {"MinusStar above the balance", [](CurrencyModel& c) { return c.MinusStar(5, 36); }, false, 40, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New models for each case, so the previous case's balances and session do not carry over; the
    // session id below has to be set after this.
    Relaunch();
    auto& currency = Models().Currency();
    Models().Game().SessionId = "S1";
    // Each balance is set both in the model and in the save, so the two agree before the operation
    // runs.
    currency.Money = 40;
    Models().Storage().Setmoney(40);
    currency.Star = 4;
    Models().Storage().SetStarNum(4);
    size_t errorsBefore = te.Errors().size();
    // Drops what the relaunch and the setup recorded, leaving only the operation's own lines for
    // the comparison.
    Take();
    EXPECT_EQ(c.run(currency), c.result);
    EXPECT_EQ(Take(), c.timeline);
    EXPECT_EQ(currency.Money, c.money);
    EXPECT_EQ(currency.Star, c.star);
    // The save already holds the new balances (a new hub reads them).
    Relaunch();
    EXPECT_EQ(Models().Currency().Money, c.money);
    EXPECT_EQ(Models().Currency().Star, c.star);
    // The case's name decides the expected error count: names containing "above" must log one
    // error, and negative amounts are refused without one. Renaming a case can therefore change
    // what is checked.
    bool overspend = std::string(c.name).find("above") != std::string::npos;
    EXPECT_EQ(te.Errors().size() - errorsBefore, overspend ? 1u : 0u);
  }
}

TEST_F(CurrencyModelTest, AFreshInstallHas40MoneyAndNoStars) {
  EXPECT_EQ(Models().Currency().Money, 40);
  EXPECT_EQ(Models().Currency().Star, 0);
  EXPECT_TRUE(Models().Currency().IsMoneyEnough(40));
  EXPECT_FALSE(Models().Currency().IsMoneyEnough(41));
  EXPECT_TRUE(Models().Currency().IsStarEnough(0));
  EXPECT_FALSE(Models().Currency().IsStarEnough(1));
}

TEST_F(CurrencyModelTest, ListenersReadTheNewBalanceAndTheSaveIsWrittenFirst) {
  struct Reader {
    int64_t seenMoney = -1, savedMoney = -1;
    void On(const framework::MessageBody&) {
      // Runs inside the announcement, so it captures the balance and the save as they stand at
      // that moment; the -1 defaults show up if the message never arrives.
      seenMoney = Models().Currency().Money;
      savedMoney = Models().Storage().money();
    }
  } reader;
  framework::MessageManager::Instance().RegisterMessage("Update_Money", &reader, &Reader::On);
  Models().Currency().AddMoney(60, 0);
  // The listener is a local object, so it must be unregistered before the test returns.
  framework::MessageManager::Instance().RemoveMessageListener("Update_Money", &reader, &Reader::On);
  EXPECT_EQ(reader.seenMoney, 100);
  EXPECT_EQ(reader.savedMoney, 100);
}

TEST_F(CurrencyModelTest, AmountsWidenInto64Bits) {
  auto& currency = Models().Currency();
  currency.AddMoney(2'000'000'000, 0);
  currency.AddMoney(2'000'000'000, 0);
  // 40 + 2 x 2,000,000,000 is above the 32-bit maximum of 2,147,483,647, although each amount
  // alone fits; the relaunch below checks that the save keeps the full width too.
  EXPECT_EQ(currency.Money, 4'000'000'040LL);
  Relaunch();
  EXPECT_EQ(Models().Currency().Money, 4'000'000'040LL);
}

}  // namespace
}  // namespace game::test
