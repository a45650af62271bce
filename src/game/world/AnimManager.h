#pragma once

#include <functional>

#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"
#include "framework/core/Singleton.h"

namespace game {

class OreItem;

/// World animations of the level. The ore flight carries an item on an arc into a stack slot.
/// Main thread only.
class AnimManager : public framework::Singleton<AnimManager> {
 public:
  AnimManager() = default;

  /// Fly `oreItem` to `targetLocalPos` under `targetParent`: after `delay` seconds `onStart` runs,
  /// then the item rises on an arc (1 unit above the straight line at the middle) for `flyDuration`
  /// seconds towards the slot's current world position, lands as a child of `targetParent` with
  /// identity local rotation, and `onComplete` runs. A flight the item is still on lands first.
  /// Without an item or a parent nothing happens and no callback runs. An item or parent destroyed
  /// on the way skips the moves and the landing; `onComplete` still runs at the end.
  void playOreAnim(OreItem* oreItem, engine::Transform* targetParent, engine::Vector3 targetLocalPos, float flyDuration,
                   float delay, std::function<void()> onComplete, std::function<void()> onStart);

  /// The money effect from its pool at world `pos` under `parent`, back in its pool after
  /// `duration` seconds; nothing when the pool gives none.
  void playGetMoney(engine::Vector3 pos, engine::Transform* parent, float duration);

  /// Kill every tween of the item (its component, object and node), completing them or not.
  static void KillOreTweens(OreItem* item, bool complete);
};

}  // namespace game
