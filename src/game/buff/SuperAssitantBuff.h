#pragma once

#include <cstdint>
#include <string>

#include "game/buff/TimedEffectBuff.h"

namespace game {

/// A super assistant robot works on the map while attached. Not stackable: a second one with the
/// same id is dropped.
class SuperAssitantBuff : public TimedEffectBuff {
 public:
  SuperAssitantBuff(std::string id, int64_t durationMs, int32_t robotId);

  int32_t robotId;

 protected:
  /// Brings the robot in (on later frames) or takes it away; the removal does not need the level
  /// board, so clearing a level still removes the robot.
  void Refresh(bool attached) override;
};

}  // namespace game
