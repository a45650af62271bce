#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// Faster, stronger hired robots with their glow while attached; stackable. Super robots are not
/// affected.
class AssistantUpBuff : public TimedEffectBuff {
 public:
  AssistantUpBuff(std::string id, int64_t durationMs);

 protected:
  void Refresh(bool attached) override;
};

}  // namespace game
