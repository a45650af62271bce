#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The converter's output zone: the worker picks up the processed items on entering, once the
/// processed-ore sale point (8007) is finished. Grid and item parent of `GameModel.processOutOres`.
class ProcessOutTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessOutTrigger>& f) {
    RegisterBaseFields(f);
    f.Field("oresParent", &ProcessOutTrigger::oresParent)
        .Field("robotTarget", &ProcessOutTrigger::robotTarget)
        .Field("gridWidth", &ProcessOutTrigger::gridWidth)
        .Field("gridHeight", &ProcessOutTrigger::gridHeight);
  }

  engine::Ref<engine::Transform> oresParent;
  /// Where the robots stand to empty the converter.
  engine::Ref<engine::Transform> robotTarget;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;

  /// The tutorial step that points at the output.
  void CheckGuide();

 protected:
  void OnPlayerEnter(engine::Collider* contact) override;
};

}  // namespace game
