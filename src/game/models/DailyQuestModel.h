#pragma once

#include <cstdint>
#include <vector>

#include "game/models/DailyQuestSaveModel.h"

namespace game {

/// Today's daily quests: progress counted per quest up to its target, a complete quest claimed
/// once for its money, everything wiped at the first check on a new UTC day. Main thread only.
class DailyQuestModel {
 public:
  /// Reads the saved records and refresh time, then runs CheckRefresh. Unreadable saved text reads
  /// as no records with one error line.
  DailyQuestModel();

  std::vector<DailyQuestSaveModel> saveModels;
  /// Unix seconds (UTC) of the last reset.
  int64_t lastRefreshTime = 0;

  /// On a new UTC day: drop every record, save, send "daily_quest_change", count the login.
  void CheckRefresh();
  /// Count progress of every quest of the type, capped at its Para; claimed quests take none.
  /// Rows with Para <= 0 can never progress and get no record.
  void DoTask(int32_t type, int32_t num);
  DailyQuestSaveModel* GetDailyQuestSaveModel(int32_t questId);
  bool CanClaim(int32_t questId);
  bool IsClaimed(int32_t questId);
  /// Pay a complete, unclaimed quest's RewardsMoney (reason 3) and mark it claimed. A quest already
  /// claimed pays nothing.
  void Claim(int32_t questId);
  /// Some quest of the table can be claimed.
  bool HasCompletedIt();

 private:
  void SaveRecords();
};

}  // namespace game
