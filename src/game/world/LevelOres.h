#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "persistence/SaveRecords.h"

namespace game {

class Ore;

/// One ore field: the rocks under its "Ores" child, numbered field id x 1000 + child index. The
/// field opens when the vehicle's dig depth reaches its id; until then it shows its cover, its
/// mask and its unlock zone, and its rocks are neither saved nor live.
///
/// This is the field's set-up for a play; the unlock sequence arrives with the ore fields.
class LevelOres : public engine::Component {
 public:
  /// Field number; also the dig depth that opens it.
  int32_t id = 1;
  /// Parent of the rocks; the child "Ores" when unset.
  engine::Ref<engine::Transform> oreParent;
  /// The cover over a locked field; the child "Lock" when unset.
  engine::Ref<engine::Transform> TLock;
  engine::Ref<engine::Transform> TMask;
  bool isLock = true;
  /// The field's area-unlock zone.
  engine::Ref<engine::Transform> unlockTrigger;

  static void RegisterFields(engine::FieldRegistry<LevelOres>& f);

  /// Lock or open the field by the dig depth and record its authored layout; an open field either
  /// makes its rocks the first saved layout (first play) or hands them back to the pools, since
  /// the level board restored the saved rocks.
  virtual void Init();
  /// Append the records of the field's rocks not saved yet to the saved rock list and store it.
  void SaveOres();
  /// Every rock of the field back to its pool, last first.
  void ReleaseOres();
  /// The saved layout record of a rock: its number, world pose rounded to 2 decimals, step 0.
  static persistence::OreInfo RecordOf(const Ore& ore, int32_t number);
};

}  // namespace game
