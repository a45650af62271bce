#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/scene/Transform.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The converter's input zone: grid, item parent and capacity of `GameModel.processInputOres`.
class ProcessInputTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessInputTrigger>& f) {
    RegisterBaseFields(f);
    f.Field("oresParent", &ProcessInputTrigger::oresParent)
        .Field("gridWidth", &ProcessInputTrigger::gridWidth)
        .Field("gridHeight", &ProcessInputTrigger::gridHeight)
        .Field("max_progress", &ProcessInputTrigger::max_progress)
        .Field("robotTarget", &ProcessInputTrigger::robotTarget);
  }

  engine::Ref<engine::Transform> oresParent;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Input capacity; set from the converter's Capacity level.
  int32_t max_progress = 60;
  /// The label text: count "/" capacity.
  std::string progressText;

  /// Refresh the label from the input stack.
  void UpdateTextProgress();

  // ---- Transfers ----
  /// Where the robots stand to feed or empty the converter.
  engine::Ref<engine::Transform> robotTarget;
};

}  // namespace game
