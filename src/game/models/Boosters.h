#pragma once

#include <cstdint>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameEnums.h"

namespace game {

class GameModel;
class PropTrigger;

/// The booster operations: placing booster props on the map, taking them off, and applying a
/// booster (its buff, the ore respawn or money). The props themselves are listed in the model's
/// `Props`. Main thread only.
class Boosters {
 public:
  explicit Boosters(GameModel& model);

  /// Save boosters as unlocked and let the level board place the fixed one and start its routines.
  void UnlockProp();
  /// A new copy of the booster prop "Prop_Prop" + type under the board's prop parent; empty when
  /// there is no such asset or the level went meanwhile.
  engine::Task<engine::Ref<engine::GameObject>> GenProp(PropType propType);
  /// Create, place, start and register one booster prop, on later frames; logs its "pop_up".
  void AddPropItem(PropType propType);
  /// Take a prop off the map; a reason of 0 or more logs the "over" event.
  void RemoveProp(PropTrigger* propTrigger, int32_t reason);
  /// Apply a booster: its buff, the ore respawn or money; then the sound and the "resource" event.
  void UseProp(PropType propType);
  /// Where a booster prop goes: 1.0 around the vehicle away from rocks near the fixed ore
  /// generator, or within 2-3 of the worker on the navigation mesh. Draws from engine::Random.
  engine::Vector3 PropPositionByCar();
  engine::Vector3 PropPositionOnFoot();

 private:
  GameModel& model_;
};

}  // namespace game
