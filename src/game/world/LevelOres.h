#pragma once

#include <cstdint>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "framework/message/MessageBody.h"
#include "persistence/SaveRecords.h"

namespace game {

class Ore;

/// One ore field: the rocks under its "Ores" child, numbered field id x 1000 + child index. The
/// field opens when the vehicle's dig depth reaches its id; until then it shows its cover, its
/// mask and its unlock zone, and its rocks are neither saved nor live. When the depth reaches it
/// during play, its rocks are saved and live at once, and once the upgrade screen has closed the
/// camera flies to the cover, which shrinks away in smoke.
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

  /// Listen to "upgrade_attr".
  void Start() override;
  void OnDestroy() override;
  void AddEvent();
  void RemoveEvent();
  /// A locked field that the dig depth now reaches opens: its zone goes, its rocks are saved and
  /// live at once, and the unlock sequence waits for the upgrade screen.
  void onUpgradeAttr(const framework::MessageBody& body);
  /// Check at once and then every 0.1 s until "UpgradeView" is closed, then UnlockAnim.
  engine::Task<> WaitUpgradeViewClose();
  /// The camera flight to the cover and the cover's disappearance in smoke, on real-time waits.
  engine::Task<> UnlockAnim();

 private:
  bool listening_ = false;
  engine::Routine unlockRoutine_;
};

}  // namespace game
