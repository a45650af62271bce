/*
 * Moves tasks from running to complete to claimed and keeps the whole list as JSON text in
 * storage. CheckTask seeds an empty list, DoTask adds progress, and a task that reaches its target
 * brings in its successor through GenNewTask. ClaimTask then hands the experience to the player
 * model. GenNewTask and OnComplete neither save nor notify, so their callers finish with SaveData
 * and TASK_UPDATE. Claimed records stay in the list, which is how a task already done is
 * recognised and not started again.
 */
#include "game/models/TaskModel.h"

#include <algorithm>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/json/JsonWriter.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "game/models/GameEnums.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {
namespace {

// First row with that TaskID, or null.
const config::MainTaskConfigItem* FindRow(int32_t taskId) {
  return config::ConfigManager::Instance().GetTaskConfigItem(taskId);
}

}  // namespace

TaskModel::TaskModel() {
  std::string text = Models().Storage().TaskSaveStr();
  if (text.empty()) return;
  try {
    SaveList = framework::Json::Read<std::vector<TaskSaveModel>>(text);
  } catch (const std::exception& e) {
    // The tasks re-seed at the next CheckTask.
    engine::Log::Error("TaskModel: the saved task list cannot be read ({}); starting with no tasks", e.what());
    // CheckTask seeds only an empty list, so the failed read has to leave nothing behind.
    SaveList.clear();
  }
}

bool TaskModel::IsTaskUnlock() const { return Models().Storage().IsTaskUnlcok(); }

void TaskModel::CheckTask() {
  // Claimed records count as well, so a player who has finished the whole chain is not seeded
  // again.
  if (!SaveList.empty()) return;
  for (const auto& row : config::ConfigManager::Instance().MainTaskConfig) {
    if (row.IsDisplay > 0) GenNewTask(row.TaskID);
  }
  SaveData();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::TASK_UPDATE);
}

void TaskModel::GenNewTask(int32_t taskId) {
  const config::MainTaskConfigItem* row = FindRow(taskId);
  if (!row) return;
  // A chain that leads back to a started task must not start it twice.
  if (GetTaskSaveModel(taskId)) return;
  // The values are Id, DoNum, State and StartTime, in the order of the struct's fields; OnComplete
  // later subtracts StartTime to get the duration.
  SaveList.push_back({taskId, 0, 0, framework::TimeUtil::GetCurrentUTCMilliSeconds()});
  platform::LogMgr::Instance().AddLog("task", platform::StringDictionary{{"task_id", std::to_string(row->TaskID)},
                                                                         {"task_name", row->TaskDes},
                                                                         {"type", "task_start"},
                                                                         {"task_type", "1"},
                                                                         {"op", "2"}});
}

// With a target of 5, DoNum 3 and idOrNum 4, DoNum becomes 7 and the task completes. If its
// successor is new and has the same type, it joins the end of the list at 0 and receives the full
// 4 in this walk, not just the 2 left over.
void TaskModel::DoTask(int32_t taskType, int32_t idOrNum) {
  if (!IsTaskUnlock()) return;
  bool changed = false;
  // By index, reading the size each step: tasks started by a completion are visited in this walk.
  for (size_t i = 0; i < SaveList.size(); ++i) {
    const config::MainTaskConfigItem* row = FindRow(SaveList[i].Id);
    if (!row || row->TaskType != taskType || SaveList[i].State != 0) continue;
    if (taskType == ToInt(TaskType::UnlockBuilding)) {
      if (idOrNum != row->TaskID) continue;
      SaveList[i].DoNum += 1;
    } else {
      SaveList[i].DoNum += idOrNum;
    }
    int32_t needNum = 0;
    try {
      needNum = row->NeedNum();
    } catch (const std::exception& e) {
      engine::Log::Error("DoTask: task {} has no target count ({})", row->TaskID, e.what());
      // The progress added above is kept and saved although the target is unknown; the task stays
      // running and the walk goes on.
      changed = true;
      continue;
    }
    if (SaveList[i].DoNum >= needNum) {
      SaveList[i].State = 1;
      // Has to come before GenNewTask, because it is given a reference into SaveList that an
      // append can invalidate.
      OnComplete(SaveList[i], *row);
      if (row->NextTask >= 1) GenNewTask(row->NextTask);  // may reallocate SaveList
    }
    changed = true;
  }
  // One save and one message cover the whole walk, however many tasks moved.
  if (!changed) return;
  SaveData();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::TASK_UPDATE);
}

void TaskModel::OnComplete(const TaskSaveModel& saveModel, const config::MainTaskConfigItem& configItem) {
  framework::JsonWriter reward;
  reward.BeginObject().Key("exp").String(std::to_string(configItem.Exp)).EndObject();
  // Milliseconds from start to completion; the time until the player claims is not part of it.
  int64_t dur = framework::TimeUtil::GetCurrentUTCMilliSeconds() - saveModel.StartTime;
  platform::LogMgr::Instance().AddLog("task", platform::StringDictionary{{"task_id", std::to_string(configItem.TaskID)},
                                                                         {"task_name", configItem.TaskDes},
                                                                         {"type", "task_end"},
                                                                         {"dur", std::to_string(dur)},
                                                                         {"result", "1"},
                                                                         {"task_type", "1"},
                                                                         {"reward", reward.Take()},
                                                                         {"reason", "0"}});
}

void TaskModel::ClaimTask(int32_t taskId) {
  TaskSaveModel* record = GetTaskSaveModel(taskId);
  // Only state 1 passes, so a second claim finds state 2 and pays nothing.
  if (!record || record->State != 1) return;
  record->State = 2;
  // Saved before the experience is paid, so the claim is already on record when AddExp sends its
  // own messages.
  SaveData();
  // A row that has left the table pays nothing; the claim still stands.
  if (const config::MainTaskConfigItem* row = FindRow(taskId)) {
    Models().Player().AddExp(row->Exp);
  } else {
    engine::Log::Error("ClaimTask: task {} has no table row; no experience paid", taskId);
  }
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::TASK_UPDATE);
}

// Returns copies, so changing an entry does not touch SaveList.
std::vector<TaskSaveModel> TaskModel::GetEffectTaskList() const {
  std::vector<TaskSaveModel> list;
  for (const auto& record : SaveList) {
    if (record.State < 2) list.push_back(record);
  }
  // Only states 0 and 1 are left, and the stable sort keeps the start order within each. Tasks 1,
  // 2, 3, 4 with states 0, 1, 0, 1 come out as 2, 4, 1, 3.
  std::stable_sort(list.begin(), list.end(),
                   [](const TaskSaveModel& a, const TaskSaveModel& b) { return a.State > b.State; });
  return list;
}

TaskSaveModel* TaskModel::GetTaskSaveModel(int32_t taskId) {
  for (auto& record : SaveList) {
    if (record.Id == taskId) return &record;
  }
  return nullptr;
}

void TaskModel::SaveData() { Models().Storage().SetTaskSaveStr(framework::Json::Write(SaveList)); }

}  // namespace game
