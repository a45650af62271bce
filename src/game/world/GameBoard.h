#pragma once

#include <functional>
#include <string>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Joystick.h"
#include "framework/message/MessageManager.h"
#include "game/models/OreType.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GuideCtrl.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarOutTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/PlayerUpgradeTrigger.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/SaleTrigger.h"

namespace game {

/// The level board on the root of the level template: the level's worker, zones and parents that
/// the models reach through `GameModel.gameBoard`. Created with the level copy, it rebuilds the
/// level from the save (GameBoardRebuild.cpp) and then drives the level every frame.
class GameBoard : public engine::Component {
 public:
  /// The board of the level in play; empty between levels.
  static engine::Ref<GameBoard> Instance;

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

  // ---- The level ----
  /// Its children are the ore fields (`LevelOres`), one per dig depth.
  engine::Ref<engine::Transform> oreLevels;
  /// Parent of the building visuals.
  engine::Ref<engine::Transform> buildingParent;
  /// The money piles of the raw-ore and the processed-ore sale points.
  engine::Ref<MoneyTrigger> SaleMoneyTrigger;
  engine::Ref<MoneyTrigger> ProcessMoneyTrigger;
  engine::Ref<::game::PlayerUpgradeTrigger> PlayerUpgradeTrigger;
  engine::Ref<BuildingItem> BuildAssistant;
  engine::Ref<BuildingItem> BuildCollect;
  engine::Ref<BuildingItem> BuildSale;
  engine::Ref<BuildingItem> BuildCarUpgrade;
  engine::Ref<BuildingItem> BuildPlayerUpgrade;
  engine::Ref<BuildingItem> BuildProcess;
  engine::Ref<BuildingItem> BuildProcessSale;
  engine::Ref<BuildingItem> BuildNewLevel;
  /// The world guide: guide line and arrows.
  engine::Ref<::game::GuideCtrl> GuideCtrl;

  static void RegisterFields(engine::FieldRegistry<GameBoard>& f);

  /// Publish the board, rebuild the level from the save (a failure ends the rebuild at its step
  /// and is logged on the next frame), then listen to "Update_Money".
  void Awake() override;
  /// Start waiting for the loading popup to close.
  void Start() override;
  /// Development keys, movement, the buff clock and the two debounced ore saves.
  void Update() override;
  /// Handlers off, the interstitial routine stopped, Instance cleared.
  void OnDestroy() override;

  /// The whole rebuild from the save, in its fixed order; throws at the first failing step.
  void RebuildLevel();
  /// The joystick's direction to the worker, or to the vehicle while the worker drives; clears
  /// `FirstOper` on the first push of 0.1 or more.
  void OperMove();
  /// The entry zone shows while the worker is on foot, the exit zone while it drives.
  void updateCarInOutTrigger();
  /// Throw `num` loose items of `type` from `pos`, spread round the vertical axis.
  void spineOreItem(OreType type, int32_t num, engine::Vector3 pos);
  /// The next loose-item id: the saved counter + 1, 1 after 999999, skipping ids still in use.
  int32_t NextOreItemId();
  /// Restart the interstitial routine (a request every 180 s of game time) while interstitials
  /// are unlocked.
  void StartInterAd();
  void StopInterAd();
  /// Resume the tutorial at the step derived from the saved one, then CheckGuide(true).
  virtual void InitCheckGuide();
  /// True once the board has seen the loading popup closed and resumed the tutorial.
  bool IsGuideResumed() const { return guideResumed_; }
  void onMoneyUpdate(const framework::MessageBody& body);

  /// Whether a development key ('S', 'A', 'D', 'Q', 'W') went down in this frame: the engine's
  /// keyboard unless a test puts a script in its place; empty reads no keys.
  static std::function<bool(char)> devKeyDown;
  /// Whether the development keys act: the build's test setting (tests turn it off to see a
  /// build without it).
  static bool devKeysEnabled;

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

  /// Told the name of each step of the rebuild as it begins; tests trace the order through it.
  static std::function<void(const char*)> rebuildStepWatcher;

 private:
  static void OnRebuildStep(const char* step) {
    if (rebuildStepWatcher) rebuildStepWatcher(step);
  }
  engine::Task<> PropGenRoutine(int32_t kind, float initialDelay, float interval);
  engine::Task<> InterAdRoutine(float interval);
  engine::Task<> WaitLoadingClosed();
  void DevKeys();
  void RestoreOres();
  void RestoreOreItems();
  void RestoreStacks();
  void RestoreRobots();
  engine::Routine propGen1_;
  engine::Routine propGen2_;
  engine::Routine interAd_;
  /// The rebuild's failure, logged on the board's first frame.
  std::string rebuildError_;
  bool listening_ = false;
  bool guideResumed_ = false;
};

}  // namespace game
