#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the worker capacity while attached; stackable.
class PlayerCapacityUpBuff : public TimedEffectBuff {
 public:
  PlayerCapacityUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
