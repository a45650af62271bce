#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"

namespace game {

/// The converter's output zone: grid and item parent of `GameModel.processOutOres`.
class ProcessOutTrigger : public engine::Component {
 public:
  engine::Ref<engine::Transform> oresParent;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;

  // ---- Transfers ----
  /// Where the robots stand to feed or empty the converter.
  engine::Ref<engine::Transform> robotTarget;

  static void RegisterFields(engine::FieldRegistry<ProcessOutTrigger>& f) {
    f.Field("oresParent", &ProcessOutTrigger::oresParent)
        .Field("gridWidth", &ProcessOutTrigger::gridWidth)
        .Field("gridHeight", &ProcessOutTrigger::gridHeight)
        .Field("robotTarget", &ProcessOutTrigger::robotTarget);
  }
};

}  // namespace game
