#pragma once

#include <cstdint>
#include <tuple>

#include "framework/json/Json.h"

namespace game {

/// The progress of one daily quest today, as saved in "daily_quest_save_str".
struct DailyQuestSaveModel {
  int32_t QuestId = 0;
  int32_t DoNum = 0;  // 0 up to the quest's Para
  int32_t Claim = 0;  // 1 once claimed

  bool operator==(const DailyQuestSaveModel&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("QuestId", &DailyQuestSaveModel::QuestId),
                      framework::JsonField("DoNum", &DailyQuestSaveModel::DoNum),
                      framework::JsonField("Claim", &DailyQuestSaveModel::Claim)};
  }
};

}  // namespace game
