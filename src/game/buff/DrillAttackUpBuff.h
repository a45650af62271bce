#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the drill damage while attached; stackable.
class DrillAttackUpBuff : public TimedEffectBuff {
 public:
  DrillAttackUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
