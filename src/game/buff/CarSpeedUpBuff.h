#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the vehicle speed while attached; stackable.
class CarSpeedUpBuff : public TimedEffectBuff {
 public:
  CarSpeedUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
