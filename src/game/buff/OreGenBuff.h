#pragma once

#include <cstdint>
#include <string>

#include "game/buff/BaseBuff.h"

namespace game {

/// Respawns the missing rocks of the current ore area once, when attached; rocks within 4.0 of the
/// vehicle stay missing. Stackable; used with duration 0, so it goes at the next tick.
class OreGenBuff : public BaseBuff {
 public:
  OreGenBuff(std::string id, int64_t durationMs);

  void Exec(BuffContext& /*ctx*/, int32_t /*dtMs*/) override {}
  void OnAdd(BuffContext& ctx) override;
  void OnRemove(BuffContext& ctx, BuffRemoveReason reason) override;
};

}  // namespace game
