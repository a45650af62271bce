#pragma once

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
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
  /// Restart the timed booster routines while boosters are unlocked: routine 1 (a random booster
  /// 5 s after and then every 35 s) always, routine 2 (the assistant pair 15 s after and then every
  /// 60 s) only on foot; in the vehicle routine 2 stops.
  virtual void StartPropGen();
  /// Ask for the fixed ore generator, then StartPropGen.
  virtual void InitPropGen();
  void StartPropGen1();
  void StopPropGen1();
  void StartPropGen2();
  void StopPropGen2();
  /// Drop boosters while they are unlocked: 1 the fixed ore generator, 2 one random booster of the
  /// worker's mode by weight, 3 the assistant and the super assistant boosters.
  void GenRandomProp(int32_t type);
  /// Re-run the tutorial step switch for the saved step; with `addLog` a step that shows something
  /// logs its start.
  virtual void CheckGuide(bool addLog);

 private:
  engine::Task<> PropGenRoutine(int32_t kind, float initialDelay, float interval);
  engine::Routine propGen1_;
  engine::Routine propGen2_;
};

}  // namespace game
