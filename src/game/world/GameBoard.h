#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/world/CameraCtrl.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarOutTrigger.h"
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

  // ---- Buffs, boosters, boarding and buildings ----
  engine::Ref<::game::PlayerCar> PlayerCar;
  engine::Ref<::game::CameraCtrl> CameraCtrl;
  /// The HUD's joystick; empty while the HUD is gone.
  engine::Ref<engine::Joystick> Joystick;
  engine::Ref<::game::CarInTrigger> CarInTrigger;
  engine::Ref<::game::CarOutTrigger> CarOutTrigger;
  /// Parent of the world effects.
  engine::Ref<engine::Transform> eftParent;
  /// Parent of the booster props, and the fixed places of the ore generator, the assistant and
  /// the super assistant boosters.
  engine::Ref<engine::Transform> propParent;
  engine::Ref<engine::Transform> prop1Birth;
  engine::Ref<engine::Transform> prop9Birth;
  engine::Ref<engine::Transform> prop10Birth;
  /// Parent of every robot; its child k - 1 is the birth point of assistant k (child 0 also of
  /// every super assistant).
  engine::Ref<engine::Transform> robotsParent;
  engine::Ref<engine::Transform> robotsBirths;

  /// Put the worker at the pose of the board's child "playerBirth".
  virtual void initPlayerPos();
  /// Put the vehicle at its saved pose, or at the child "playerCarBirth" when `birth` or when no
  /// pose is saved, standing still.
  virtual void initPlayerCarPos(bool birth);
  /// Restart the timed booster routines for walking or driving.
  virtual void StartPropGen();
  /// Ask for the fixed ore generator (while boosters are unlocked), then StartPropGen.
  virtual void InitPropGen();
  /// Re-run the tutorial step switch for the saved step; with `addLog` a step that shows something
  /// logs its start.
  virtual void CheckGuide(bool addLog);
};

}  // namespace game
