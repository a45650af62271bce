#pragma once

#include <cstdint>
#include <tuple>

#include "framework/json/Json.h"

namespace game {

/// One started main task, as saved in "task_save_str".
struct TaskSaveModel {
  int32_t Id = 0;         // TaskID of the main task table
  int32_t DoNum = 0;      // progress so far (not capped at the target)
  int32_t State = 0;      // 0 running, 1 complete, 2 claimed
  int64_t StartTime = 0;  // Unix milliseconds when the task started

  bool operator==(const TaskSaveModel&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("Id", &TaskSaveModel::Id),
                      framework::JsonField("DoNum", &TaskSaveModel::DoNum),
                      framework::JsonField("State", &TaskSaveModel::State),
                      framework::JsonField("StartTime", &TaskSaveModel::StartTime)};
  }
};

}  // namespace game
