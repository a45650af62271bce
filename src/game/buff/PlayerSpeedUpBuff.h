#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the worker speed while attached; stackable.
class PlayerSpeedUpBuff : public TimedEffectBuff {
 public:
  PlayerSpeedUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
