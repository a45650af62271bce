#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the crystal damage while attached; stackable.
class CrystalAttackUpBuff : public TimedEffectBuff {
 public:
  CrystalAttackUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
