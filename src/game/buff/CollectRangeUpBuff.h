#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Raises the collect range while attached; stackable.
class CollectRangeUpBuff : public TimedEffectBuff {
 public:
  CollectRangeUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
