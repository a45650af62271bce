#pragma once

#include <cstdint>

namespace game {

/// Money and stars. Every change saves the new balance at once, then announces it on the message
/// bus and records a "resource" analytics event with the caller's reason id. Main thread only.
class CurrencyModel {
 public:
  static constexpr int32_t kMoneyId = 51;
  static constexpr int32_t kStarId = 52;

  /// Reads "money" and "star_num" through the save model.
  CurrencyModel();

  int64_t Money = 0;
  int64_t Star = 0;

  bool IsMoneyEnough(int32_t cost) const { return Money >= cost; }
  bool IsStarEnough(int32_t cost) const { return Star >= cost; }

  /// Add money: save, "Update_Money", the coin sound, the event, then "Update_Money_Add" (amount)
  /// unless reason is 1 (a sale point's money pile).
  void AddMoney(int32_t add, int32_t reason);
  /// Spend money: save, "Update_Money", "Update_Money_Cost", and the event when `log`. Returns
  /// whether it spent: a negative amount does nothing; an amount above the balance changes nothing
  /// and logs one error (callers check first).
  bool MinusMoney(int32_t minus, int32_t reason, bool log);
  /// Add stars: save, the event, then "start_num_change".
  void AddStar(int32_t add, int32_t reason);
  /// Spend stars, with the rules of MinusMoney; the event comes before "start_num_change".
  bool MinusStar(int32_t minus, int32_t reason);

  /// Record a money event (id 51) without changing the balance.
  void LogMoneyChange(int32_t op, int64_t change, int64_t before, int64_t after, int32_t reason);
  /// Record a star event (id 52) without changing the balance.
  void LogStarChange(int32_t op, int64_t change, int64_t before, int64_t after, int32_t reason);
  /// One "resource" event.
  void LogCurrencyChange(int32_t id, int32_t op, int64_t change, int64_t before, int64_t after, int32_t reason);
};

}  // namespace game
