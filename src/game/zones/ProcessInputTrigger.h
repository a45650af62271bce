#pragma once

#include <cstdint>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The converter's input zone: the worker drops its convertible items here on entering, up to the
/// capacity (`max_progress`). Grid, item parent and label of `GameModel.processInputOres`. Once a
/// second it returns items still shown under an empty input to their pools.
class ProcessInputTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessInputTrigger>& f) {
    RegisterBaseFields(f);
    f.Field("oresParent", &ProcessInputTrigger::oresParent)
        .Field("robotTarget", &ProcessInputTrigger::robotTarget)
        .Field("gridWidth", &ProcessInputTrigger::gridWidth)
        .Field("gridHeight", &ProcessInputTrigger::gridHeight)
        .Field("max_progress", &ProcessInputTrigger::max_progress)
        .Field("text_progress", &ProcessInputTrigger::text_progress);
  }

  engine::Ref<engine::Transform> oresParent;
  /// Where the robots stand to feed the converter.
  engine::Ref<engine::Transform> robotTarget;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Input capacity; set from the converter's Capacity level.
  int32_t max_progress = 60;
  /// The label: count "/" capacity.
  engine::Ref<engine::TextMesh> text_progress;
  /// The label's text, also kept without a label.
  std::string progressText;

  /// Replaces the base's start-up: starts the clean-up routine.
  void Start() override;
  /// Refresh the label from the input stack.
  void UpdateTextProgress();
  void UpdateAll() { UpdateTextProgress(); }
  /// The tutorial step that points at the input.
  void CheckGuide();

 protected:
  void OnPlayerEnter(engine::Collider* contact) override;

 private:
  engine::Task<> CleanupRoutine();
};

}  // namespace game
