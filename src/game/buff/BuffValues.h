#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/models/GameEnums.h"

namespace game {

// The numbers the worker, the vehicle and the robots read to apply the boosters' buffs.

/// True while the game model's buff manager holds a buff of the type.
bool BuffActive(BuffType type);
/// Element `index` of the Parameters of the item row `itemId`, in single precision; none (with one
/// error line) when the row or the element is missing.
std::optional<float> ItemParameter(int32_t itemId, size_t index);
/// Element 0 of the tuning parameter `parameterType`; none (with one error line) when missing.
std::optional<float> TuningValue(int32_t parameterType);
/// Truncation towards zero into 32 bits; NaN reads 0 and values beyond the range are clamped.
int32_t Whole(double value);

}  // namespace game
