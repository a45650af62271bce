#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/SaleTrigger.h"

namespace game {

/// The level board on the root of the level template: the level's worker, zones and parents that
/// the models reach through `GameModel.gameBoard`.
class GameBoard : public engine::Component {
 public:
  engine::Ref<::game::PlayerCtrl> PlayerCtrl;
  engine::Ref<CollectCollider> CollectArea;
  engine::Ref<::game::ProcessCollider> ProcessCollider;
  engine::Ref<::game::SaleTrigger> SaleTrigger;
  engine::Ref<::game::ProcessSaleTrigger> ProcessSaleTrigger;
  /// Parent of the loose items.
  engine::Ref<engine::Transform> OreItemParent;
  /// Parent of the rocks.
  engine::Ref<engine::Transform> oresParent;
};

}  // namespace game
