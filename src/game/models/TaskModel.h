#pragma once

#include <cstdint>
#include <vector>

#include "game/models/TaskSaveModel.h"

namespace config {
struct MainTaskConfigItem;
}

namespace game {

/// The chain of main tasks: seeded once from the table's starting rows, counted by TaskType
/// while the tutorial has unlocked tasks, completed at the target (starting the next task at
/// once), claimed for experience. Every change saves the whole list, then sends "task_update".
/// Main thread only.
class TaskModel {
 public:
  /// Reads the saved list; unreadable text reads as no records with one error line.
  TaskModel();

  /// The tasks in the order they were started; claimed ones stay.
  std::vector<TaskSaveModel> SaveList;

  /// The save flag the tutorial sets.
  bool IsTaskUnlock() const;
  /// Seed the starting tasks when none has been started; save and send "task_update".
  void CheckTask();
  /// Count progress of running tasks of a type. UnlockBuilding counts only the task whose id is
  /// idOrNum; other types add idOrNum. A task appended by a completion is visited in the same walk.
  void DoTask(int32_t taskType, int32_t idOrNum);
  /// Claim a complete task: mark it claimed, save, pay its experience, send "task_update".
  void ClaimTask(int32_t taskId);
  /// The unclaimed tasks, complete ones first, otherwise in list order.
  std::vector<TaskSaveModel> GetEffectTaskList() const;
  /// The record with that id, or null (valid until the list next grows).
  TaskSaveModel* GetTaskSaveModel(int32_t taskId);

  /// Start a task (no save, no message). A task already in the list is never appended again.
  void GenNewTask(int32_t taskId);
  /// Record a task's end ("task_end").
  void OnComplete(const TaskSaveModel& saveModel, const config::MainTaskConfigItem& configItem);
  /// Write SaveList to "task_save_str".
  void SaveData();
};

}  // namespace game
