/*
 * Small lookups that turn buff state and configuration rows into plain numbers. A missing value
 * comes back as an empty optional, so callers must choose their own fallback.
 */
#include "game/buff/BuffValues.h"

#include <cmath>
#include <limits>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {

bool BuffActive(BuffType type) { return Models().Game().buffMgr.HasType(type); }

std::optional<float> ItemParameter(int32_t itemId, size_t index) {
  const config::ItemConfigItem* row = config::ConfigManager::Instance().GetItemConfig(itemId);
  // The size test also covers negative-free indexes past the end: with two parameters, index 1 is
  // read and index 2 gives none.
  if (!row || row->Parameters.size() <= index) {
    engine::Log::Error("item {} has no parameter {}", itemId, index);
    return std::nullopt;
  }
  return static_cast<float>(row->Parameters[index]);
}

std::optional<float> TuningValue(int32_t parameterType) {
  const config::ParameterConfigItem row = config::ConfigManager::Instance().GetParameterConfig(parameterType);
  if (row.ParameterValue.empty()) {
    engine::Log::Error("tuning parameter {} has no value", parameterType);
    return std::nullopt;
  }
  return static_cast<float>(row.ParameterValue[0]);
}

int32_t Whole(double value) {
  if (std::isnan(value)) return 0;
  // Converting an out-of-range double to an integer is undefined in C++, so both bounds are tested
  // before the cast. In range, 2.9 becomes 2 and -2.9 becomes -2.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace game
