#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/scene/Transform.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The converter's output zone: grid and item parent of `GameModel.processOutOres`.
class ProcessOutTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessOutTrigger>& f) {
    RegisterBaseFields(f);
    f.Field("oresParent", &ProcessOutTrigger::oresParent)
        .Field("gridWidth", &ProcessOutTrigger::gridWidth)
        .Field("gridHeight", &ProcessOutTrigger::gridHeight)
        .Field("robotTarget", &ProcessOutTrigger::robotTarget);
  }

  engine::Ref<engine::Transform> oresParent;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;

  // ---- Transfers ----
  /// Where the robots stand to feed or empty the converter.
  engine::Ref<engine::Transform> robotTarget;
};

}  // namespace game
