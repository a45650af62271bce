#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/models/GameEnums.h"
#include "game/models/OreType.h"

namespace engine {
class Transform;
}

namespace game {

class OreItem;

/// How a stack lays out its items: layers of gridWidth x gridDepth slots, `spacing` apart, the
/// first layer resting on the ground by half of `itemSize` (only its height is read).
struct StackLayout {
  int32_t gridWidth = 1;
  int32_t gridDepth = 1;
  engine::Vector3 itemSize;
  engine::Vector3 spacing;
};

/// The seven zone stacks, the grid rule that places their items, and moving items between
/// stacks. Holds items by handle: an item destroyed elsewhere drops out at the next re-lay. Main
/// thread only.
class OreStacks {
 public:
  using OreStack = std::vector<engine::Ref<OreItem>>;

  /// Item size of every stack layout; only its height is read.
  static constexpr engine::Vector3 kOreItemScale{0.6f, 0.19f, 0.24f};
  /// Slot spacing when raw ore moves, and when processed ore moves.
  static constexpr engine::Vector3 kRawOreSpacing{0.32f, 0.19f, 0.24f};
  static constexpr engine::Vector3 kProcessedOreSpacing{0.6f, 0.19f, 0.24f};
  /// Seconds one item flies between stacks, and the stagger between the items of a batch.
  static constexpr float kOreFlyDuration = 0.4f;
  static constexpr float kOreFlyStagger = 0.04f;

  /// The layouts of raw and of processed ore on a width x depth grid.
  static constexpr StackLayout Raw(int32_t gridWidth, int32_t gridDepth) {
    return {gridWidth, gridDepth, kOreItemScale, kRawOreSpacing};
  }
  static constexpr StackLayout Processed(int32_t gridWidth, int32_t gridDepth) {
    return {gridWidth, gridDepth, kOreItemScale, kProcessedOreSpacing};
  }

  OreStack collectAreaOres;
  OreStack onSaleOres;
  OreStack onSaleRemainOres;
  OreStack processInputOres;
  OreStack processOutOres;
  OreStack onProcessSaleOres;
  OreStack onProcessSaleRemainOres;
  /// Collect-area slots that are shown; items past it are parked out of sight.
  int32_t collectAreaShowMax = 400;

  /// The stack of a save type, or null for a value outside 1-7.
  OreStack* StackOf(SaveTriggerType type);
  /// Empty all seven stacks (the items themselves are the level's).
  void Clear();

  /// Local position of slot `index`; `hidden` parks it at (0, -100, 0).
  static engine::Vector3 GridSlot(int32_t index, const StackLayout& layout, bool hidden = false);
  /// The slot of `index` in `ores`, applying the collect area's display limit.
  engine::Vector3 SlotFor(const OreStack& ores, int32_t index, const StackLayout& layout) const;
  /// Re-lay a stack: destroyed entries are dropped, items more than 0.01 off their slot move.
  void refreshOresLayout(OreStack& ores, const StackLayout& layout);
  /// Put `num` new pooled items of `oreType` on top of `targetList`, standing in their slots.
  void GeneratorOres(OreType oreType, int32_t num, const StackLayout& layout, engine::Transform* parent,
                     OreStack& targetList);
  /// Move up to `maxTransferCount` items from the top of `sourceList` into the slots
  /// `startTargetIndex`, +1, ... of `targetList` under `targetParent`. The lists change at once; item
  /// k flies kOreFlyDuration after a delay of k x kOreFlyStagger, `onStart` runs as each flight
  /// starts and `onFinish(true)` when the last one lands. When nothing moves both run at once.
  /// True when the collect area was one of the two lists (its visibility needs a re-lay).
  bool TransferOres(const StackLayout& layout, OreStack& sourceList, OreStack& targetList,
                    engine::Transform* targetParent, int32_t maxTransferCount, int32_t startTargetIndex,
                    std::function<void(bool)> onFinish, std::function<void()> onStart);

  /// Physics off: kinematic, no gravity, collider off, settle check stopped.
  static void DisableItemPhysics(OreItem* item);
};

}  // namespace game
