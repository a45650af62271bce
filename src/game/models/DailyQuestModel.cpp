/*
 * Counts daily quest progress in a list of records that is saved as JSON text. DoTask creates a
 * record when a quest first progresses, so a quest without one is neither claimable nor claimed.
 * The day is compared only in CheckRefresh, which must be called for a reset to happen; the other
 * methods work on whatever records are there. Progress, claims and resets each save the list
 * before sending the change message.
 */
#include "game/models/DailyQuestModel.h"

#include <algorithm>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {

DailyQuestModel::DailyQuestModel() {
  auto& storage = Models().Storage();
  std::string text = storage.DailyQuestSaveStr();
  if (!text.empty()) {
    try {
      saveModels = framework::Json::Read<std::vector<DailyQuestSaveModel>>(text);
    } catch (const std::exception& e) {
      engine::Log::Error("DailyQuestModel: the saved quests cannot be read ({}); starting with none", e.what());
      saveModels.clear();
    }
  }
  // Has to be loaded before CheckRefresh: with the default of 0 each start would look like a new
  // day and wipe the progress just read.
  lastRefreshTime = storage.DailyQuestRefreshTime();
  CheckRefresh();
}

void DailyQuestModel::CheckRefresh() {
  int64_t now = framework::TimeUtil::GetCurrentUTSeconds();
  // Calendar days are compared, not elapsed time: a reset at 23:59 UTC is followed by another at a
  // check two minutes later.
  if (framework::TimeUtil::isSameDay(lastRefreshTime, now)) return;
  saveModels.clear();
  lastRefreshTime = now;
  auto& storage = Models().Storage();
  storage.SetDailyQuestRefreshTime(lastRefreshTime);
  SaveRecords();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::DAILY_QUEST_CHANG);
  // Comes after the wipe, which would otherwise erase the login progress. If a login quest
  // advances, DoTask saves and sends the message a second time.
  DoTask(ToInt(DailyQuestType::DailyLoginQuest), 1);
}

void DailyQuestModel::DoTask(int32_t type, int32_t num) {
  const auto& table = config::ConfigManager::Instance().DailyQuestConfigItems;
  if (table.empty()) return;
  bool changed = false;
  // Several rows may share a type, and one report advances each of them by the full `num`.
  for (const auto& row : table) {
    if (row.QuestType != type || row.Para <= 0) continue;
    DailyQuestSaveModel* record = GetDailyQuestSaveModel(row.QuestID);
    if (!record) {
      saveModels.push_back({});
      // Taken again from the list because push_back may move the records, which also makes
      // pointers obtained earlier invalid.
      record = &saveModels.back();
    }
    // With Para 10, DoNum 8 and num 5, the minimum of 13 and 10 stores 10. Later reports then skip
    // the quest because DoNum is no longer below Para.
    if (record->Claim <= 0 && record->DoNum < row.Para) {
      // In 64 bits: a large report cannot wrap past the cap.
      record->DoNum = static_cast<int32_t>(std::min<int64_t>(int64_t{record->DoNum} + num, row.Para));
      record->QuestId = row.QuestID;
      changed = true;
    }
  }
  // A report that moved nothing, such as one for quests already full, causes no save and no
  // message.
  if (!changed) return;
  SaveRecords();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::DAILY_QUEST_CHANG);
}

// The pointer refers into saveModels and is valid only until the list grows or is cleared.
DailyQuestSaveModel* DailyQuestModel::GetDailyQuestSaveModel(int32_t questId) {
  for (auto& record : saveModels) {
    if (record.QuestId == questId) return &record;
  }
  return nullptr;
}

bool DailyQuestModel::CanClaim(int32_t questId) {
  const DailyQuestSaveModel* record = GetDailyQuestSaveModel(questId);
  const config::DailyQuestConfigItem* row = config::ConfigManager::Instance().GetDailyQuestConfigItem(questId);
  return record && row && record->DoNum >= row->Para && record->Claim == 0;
}

bool DailyQuestModel::IsClaimed(int32_t questId) {
  const DailyQuestSaveModel* record = GetDailyQuestSaveModel(questId);
  return record && record->Claim > 0;
}

void DailyQuestModel::Claim(int32_t questId) {
  DailyQuestSaveModel* record = GetDailyQuestSaveModel(questId);
  if (!record) return;
  const config::DailyQuestConfigItem* row = config::ConfigManager::Instance().GetDailyQuestConfigItem(questId);
  if (!row) {
    engine::Log::Error("Claim: daily quest {} has no table row", questId);
    return;
  }
  if (record->DoNum < row->Para || record->Claim > 0) return;
  // Marked before paying, because AddMoney sends messages: a listener that claims the same quest
  // again is stopped by the check above.
  record->Claim = 1;
  int32_t reward = row->RewardsMoney;
  Models().Currency().AddMoney(reward, 3);
  SaveRecords();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::DAILY_QUEST_CHANG);
  platform::LogMgr::Instance().AddLog(
      "daily_quests",
      platform::StringDictionary{
          {"type", "claim"}, {"quests_id", std::to_string(row->QuestID)}, {"money", std::to_string(reward)}});
}

// Goes through the table rather than the records, so a saved record whose quest has no row does
// not count.
bool DailyQuestModel::HasCompletedIt() {
  for (const auto& row : config::ConfigManager::Instance().DailyQuestConfigItems) {
    if (CanClaim(row.QuestID)) return true;
  }
  return false;
}

// Rewrites the whole list each time; a change to a record lasts beyond the session only once this
// has run.
void DailyQuestModel::SaveRecords() { Models().Storage().SetDailyQuestSaveStr(framework::Json::Write(saveModels)); }

}  // namespace game
