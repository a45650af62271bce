/*
 * Holds the money and star balances in memory and writes each change through to the save model. A
 * change computes the new balance and saves it before any message goes out, so listeners find
 * field and storage in agreement. Spending first checks the amount and returns false without
 * touching the balance when it is refused. Money and star events both end in LogCurrencyChange,
 * which tells them apart by currency id.
 */
#include "game/models/CurrencyModel.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {

using framework::GameEvent;
using framework::MessageManager;

// The save model is read only here. Afterwards the fields lead and each change overwrites the
// stored value, so a balance written to storage directly would be lost at the next change.
CurrencyModel::CurrencyModel() {
  auto& storage = Models().Storage();
  Money = storage.money();
  Star = storage.StarNum();
}

void CurrencyModel::AddMoney(int32_t add, int32_t reason) {
  int64_t before = Money;
  // `before` is 64-bit, so the sum is too and a balance may grow past the int32 range.
  Money = before + add;
  Models().Storage().Setmoney(Money);
  MessageManager::Instance().SendMessage(GameEvent::Update_Money);
  PlayModelSound("Sounds_get_money");
  LogMoneyChange(1, add, before, Money, reason);
  // A sale point's money pile updates the labels but plays no coin flight.
  if (reason != 1) MessageManager::Instance().SendMessage(GameEvent::Update_Money_Add, {std::any(add)});
}

bool CurrencyModel::MinusMoney(int32_t minus, int32_t reason, bool log) {
  // A negative amount would pass the balance check below and raise the balance. Zero is accepted
  // and goes through as a normal spend.
  if (minus < 0) return false;
  // Spending the exact balance is allowed: 100 from 100 leaves 0, while 101 is refused. This check
  // keeps the balance from going below zero.
  if (minus > Money) {
    engine::Log::Error("MinusMoney: {} is more than the balance {} (reason {}); nothing spent", minus, Money, reason);
    return false;
  }
  int64_t before = Money;
  Money = before - minus;
  Models().Storage().Setmoney(Money);
  MessageManager::Instance().SendMessage(GameEvent::Update_Money);
  MessageManager::Instance().SendMessage(GameEvent::Update_Money_Cost);
  // `log` switches off only the analytics event; the save and both messages have already happened.
  if (log) LogMoneyChange(0, minus, before, Money, reason);
  return true;
}

void CurrencyModel::AddStar(int32_t add, int32_t reason) {
  int64_t before = Star;
  Star = before + add;
  Models().Storage().SetStarNum(Star);
  // Recorded before the message, so if a listener changes the stars in response, its own event
  // follows this one.
  LogStarChange(1, add, before, Star, reason);
  MessageManager::Instance().SendMessage(GameEvent::STAR_NUM_CHANGE);
}

bool CurrencyModel::MinusStar(int32_t minus, int32_t reason) {
  if (minus < 0) return false;
  // Same guard as for money: past this point the subtraction cannot go below zero.
  if (minus > Star) {
    engine::Log::Error("MinusStar: {} is more than the balance {} (reason {}); nothing spent", minus, Star, reason);
    return false;
  }
  int64_t before = Star;
  Star = before - minus;
  Models().Storage().SetStarNum(Star);
  LogStarChange(0, minus, before, Star, reason);
  MessageManager::Instance().SendMessage(GameEvent::STAR_NUM_CHANGE);
  return true;
}

void CurrencyModel::LogMoneyChange(int32_t op, int64_t change, int64_t before, int64_t after, int32_t reason) {
  LogCurrencyChange(kMoneyId, op, change, before, after, reason);
}

void CurrencyModel::LogStarChange(int32_t op, int64_t change, int64_t before, int64_t after, int32_t reason) {
  LogCurrencyChange(kStarId, op, change, before, after, reason);
}

// The amount is passed without a sign and `op` gives the direction, 1 for a gain and 0 for a
// spend. Spending 30 of 100 sends op 0, amount 30, before 100, after 70.
void CurrencyModel::LogCurrencyChange(int32_t id, int32_t op, int64_t change, int64_t before, int64_t after,
                                      int32_t reason) {
  platform::LogMgr::Instance().AddLog("resource", platform::StringDictionary{
                                                      {"type", "currency"},
                                                      {"id", std::to_string(id)},
                                                      {"op", std::to_string(op)},
                                                      {"amount", std::to_string(change)},
                                                      {"before", std::to_string(before)},
                                                      {"after", std::to_string(after)},
                                                      {"reason_id", std::to_string(reason)},
                                                      {"session_id", Models().Game().SessionId},
                                                      {"level_id", "1"},
                                                      {"step_id", "1"},
                                                  });
}

}  // namespace game
