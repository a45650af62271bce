#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/buff/BuffManager.h"
#include "game/models/GameEnums.h"
#include "game/models/OreType.h"
#include "persistence/SaveRecords.h"

namespace game {

class GameBoard;
class GameView;
class LevelOres;
class Ore;
class OreItem;
class PropTrigger;
class RobotCtrl;
class UIGuideCtrl;

/// The model of the game in play. This file holds the level numbers, the session id and the
/// upgrade levels and values of the five attribute families; the level flow, ore flow, buildings
/// and boosters join it in their own files. Main thread only.
class GameModel {
 public:
  /// Reads the saved play level; reads no table.
  GameModel();

  /// The highest level reached.
  int32_t level = 1;
  /// The level being played; reported in analytics.
  int32_t startLevel = 1;
  /// The id of the current game; "session_id" in analytics.
  std::string SessionId;

  // Level caches: every setter writes the cache and the save together.
  std::map<int32_t, int32_t> accountAttrLevelDic;
  std::map<int32_t, int32_t> vehicleAttrLevelDic;
  std::map<int32_t, int32_t> playerAttrLevelDic;
  std::map<int32_t, int32_t> converterAttrLevelDic;
  std::map<int32_t, persistence::RobotProperty> assitantAttrDic;

  // Levels. Account levels read at least 1 (1 for a type outside 1-6); the vehicle, worker and
  // converter families read 0 for a type outside their enumeration.
  int32_t GetAccountAttrLevel(int32_t type);
  int32_t GetVehicleAttrLevel(int32_t type);
  int32_t GetPlayerAttrLevel(int32_t type);
  int32_t GetConverterAttrLevel(int32_t type);
  /// The assistant's record, shared with the cache: changes take effect at once and are saved by
  /// SetAssitantProperty.
  persistence::RobotProperty& GetAssitantProperty(int32_t id);
  /// Any family's level (assistants: speed_level for Speed, carry_level otherwise); 0 otherwise.
  int32_t GetAttrLevel(int32_t upgradeType, int32_t attrType, int32_t id);

  // Maxima: the highest Level of the matching rows, 0 without rows or table.
  int32_t GetAccountAttrMaxLevel(int32_t type) const;
  int32_t GetVehicleAttrMaxLevel(int32_t type) const;
  int32_t GetPlayerAttrMaxLevel(int32_t type) const;
  int32_t GetConverterAttrMaxLevel(int32_t type) const;
  int32_t GetAssitantAttrMaxLevel(int32_t id, int32_t type) const;

  void SetAccountAttrLevel(int32_t type, int32_t level);
  void SetVehicleAttrLevel(int32_t type, int32_t level);
  void SetPlayerAttrLevel(int32_t type, int32_t level);
  void SetConverterAttrLevel(int32_t type, int32_t level);
  void SetAssitantProperty(int32_t id, const persistence::RobotProperty& property);

  // Values: the table Value at the current level, as float, plus the account bonus. A level
  // without a row gives the bonus alone, with one error line.
  float GetPlayerSpeedV();
  float GetPlayerCapacityV();
  float GetCarSpeedV();
  float GetCarDrillAttackV();
  float GetCarCollectRangeV();
  float GetCarCrystalAttackV();
  /// The account bonus of an account attribute: the float sum of IncreaseValue up to its level.
  float GetExtreProperty(int32_t type);

  // Raising levels (payment is the caller's, before the call). A rise at the maximum is ignored.
  void UpgradeAttrLevel(int32_t upgradeType, int32_t attrType, int32_t costTyp, int32_t costNum, int32_t id);
  void UpgradeAccountAttrLevel(int32_t type);
  void UpgradeVehicleAttrLevel(int32_t type, int32_t costTyp, int32_t costNum);
  void UpgradePlayerAttrLevel(int32_t type, int32_t costTyp, int32_t costNum);
  void UpgradeConverterAttrLevel(int32_t type, int32_t costTyp, int32_t costNum);
  void UpgradeAssitantAttrLevel(int32_t id, int32_t type, int32_t costTyp, int32_t costNum);
  bool CanUpgradeAccountAttrLevel(int32_t type);
  bool CanUpgradeVehicleAttrLevel(int32_t type);
  bool CanUpgradePlayerAttrLevel(int32_t type);
  bool CanUpgradeConverterAttrLevel(int32_t type);
  bool CanUpgradeAssitantAttrLevel(int32_t id, int32_t type);
  /// True when some account attribute below its maximum costs no more stars than the player has.
  bool ShowUpgradeAccountReddot();

  // "attribute" analytics.
  void LogAttributeUpgrade(int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost);
  void LogAssitantAttributeUpgrade(int32_t assId, int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost);
  void LogHireAsst(int32_t assId, int32_t costTyp, int32_t costNum);

  // ---- Buffs, boosters, boarding and buildings ----
  /// The timed effects; lives as long as the model.
  BuffManager buffMgr;
  /// The HUD and the screen guide while they exist; each publishes itself when it is created.
  engine::Ref<GameView> gameView;
  engine::Ref<UIGuideCtrl> uiGuideCtrl;
  /// The booster props on the map, in the order they were added.
  std::vector<engine::Ref<PropTrigger>> Props;
  /// The hired assistants' robots, and the super assistants of the booster.
  std::vector<engine::Ref<RobotCtrl>> Robots;
  std::vector<engine::Ref<RobotCtrl>> SuperRobots;
  /// The rock layout each ore area starts with, by area id; read by the ore respawn.
  std::map<int32_t, std::vector<persistence::OreInfo>> OreLevelsOrigin;
  // Boosters.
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
  void AddBuff() {}
  /// Where a booster prop goes: 1.0 around the vehicle away from rocks near the fixed ore
  /// generator, or within 2-3 of the worker on the navigation mesh. Draws from engine::Random.
  engine::Vector3 PropPositionByCar();
  engine::Vector3 PropPositionOnFoot();

  // Boarding.
  void playerInCar();
  /// `resetCarPos` also puts the vehicle back at its birth point.
  void playerOutCar(bool resetCarPos);
  /// Needs a loaded level.
  bool isPlayerInCar();
  /// The joystick is pushed 0.1 or more; false without a joystick.
  bool isJoystickMove();

  // Buildings, crystal and assistants.
  /// Save a building's state, announce it ("Update_Build_State") and log "build".
  void SetBuildingState(int32_t buildId, int32_t state);
  /// The saved state, 0 (None) for a building without a record.
  int32_t GetBuildingState(int32_t buildId);
  /// The dig depth reaches ore area `level`.
  bool IsOreLevelUnlock(int32_t level);
  bool IsDrillUnlock() const { return true; }
  bool IsCollectUnlock() const { return true; }
  bool IsCrystalUnlock();
  /// Save the crystal head as unlocked and send "Crystal_Unlock" (every call).
  void UnlockCrystal();
  /// Hire assistant `id` (saved at once, "upgrade_attr", "hire_asst") and bring its robot in.
  engine::Task<engine::Ref<RobotCtrl>> UnlockAssistant(int32_t id, int32_t costTyp, int32_t costNum);
  /// The robot "Robot_Robot" + id at birth point id - 1, appended to Robots; empty when it cannot
  /// be made or the level went meanwhile.
  engine::Task<engine::Ref<RobotCtrl>> GenRobot(int32_t id);
  /// A super robot "Robot_SuperRobot" at birth point 0, appended to SuperRobots; a robot whose buff
  /// ended while it loaded is destroyed instead.
  engine::Task<engine::Ref<RobotCtrl>> GenSuperRobot(int32_t id);
  /// Destroy every live super robot with this robot id.
  void RemoveSuperRobot(int32_t id);
  /// Hire through the save directly; empty when already hired.
  engine::Task<engine::Ref<RobotCtrl>> UnlockRobot(int32_t id);

  // ---- Ore stacks (zone stacks, grid layout) ----
  using OreStack = std::vector<engine::Ref<OreItem>>;

  /// The level board of the level in play; empty between levels.
  engine::Ref<GameBoard> gameBoard;

  OreStack collectAreaOres;
  OreStack onSaleOres;
  OreStack onSaleRemainOres;
  OreStack processInputOres;
  OreStack processOutOres;
  OreStack onProcessSaleOres;
  OreStack onProcessSaleRemainOres;
  /// Collect-area slots that are shown; items past it are parked out of sight.
  int32_t collectAreaShowMax = 400;
  /// Stacks marked since the last stack save.
  std::set<SaveTriggerType> dirtyCollectTypes;

  /// The stack of a save type, or null for a value outside 1-7.
  OreStack* StackOf(SaveTriggerType type);
  /// Local position of slot `index` on a width x depth grid; `hidden` parks it at (0, -100, 0).
  static engine::Vector3 GridSlot(int32_t index, int32_t gridWidth, int32_t gridDepth, engine::Vector3 itemScale,
                                  engine::Vector3 spacing, bool hidden = false);
  /// The slot of `index` in `ores`, applying the collect area's display limit.
  engine::Vector3 SlotFor(const OreStack& ores, int32_t index, int32_t gridWidth, int32_t gridDepth,
                          engine::Vector3 itemScale, engine::Vector3 spacing) const;
  /// Re-lay a stack: destroyed entries are dropped, items more than 0.01 off their slot move.
  void refreshOresLayout(OreStack& ores, int32_t gridWidth, int32_t gridDepth, engine::Vector3 itemScale,
                         engine::Vector3 spacing);
  /// Put `num` new pooled items of `oreType` on top of `targetList`, standing in their slots.
  void GeneratorOres(OreType oreType, int32_t num, int32_t gridWidth, int32_t gridDepth, engine::Vector3 itemScale,
                     engine::Vector3 spacing, engine::Transform* parent, OreStack& targetList);
  /// Put `num` new items on the collect area; needs the level board's collect area.
  void AddCollectOre(OreType oreType, int32_t num, bool save, bool refreshLayout);
  /// Re-lay the collect area when `ores` is it; `maxShow` is not read (the limit is collectAreaShowMax).
  void RefreshOresVisibility(const OreStack* ores, int32_t maxShow);
  /// Mark a stack for the next stack save.
  void SaveCollect(SaveTriggerType type);

  // ---- Transfers ----
  /// Item size of every stack layout; only its height is read.
  static constexpr engine::Vector3 kOreItemScale{0.6f, 0.19f, 0.24f};
  /// Slot spacing when raw ore moves, and when processed ore moves.
  static constexpr engine::Vector3 kRawOreSpacing{0.32f, 0.19f, 0.24f};
  static constexpr engine::Vector3 kProcessedOreSpacing{0.6f, 0.19f, 0.24f};
  /// Seconds one item flies between stacks, and the stagger between the items of a batch.
  static constexpr float kOreFlyDuration = 0.4f;
  static constexpr float kOreFlyStagger = 0.04f;

  /// Move up to `maxTransferCount` items from the top of `sourceList` into the slots
  /// `startTargetIndex`, +1, ... of `targetList` under `targetParent`. The lists change at once; item
  /// k flies 0.4 s after a delay of k x 0.04 s, `onStart` runs as each flight starts and
  /// `onFinish(true)` when the last one lands. When nothing moves both run at once.
  void TransferOres(int32_t gridWidth, int32_t gridDepth, engine::Vector3 itemScale, engine::Vector3 spacing,
                    OreStack& sourceList, OreStack& targetList, engine::Transform* targetParent,
                    int32_t maxTransferCount, int32_t startTargetIndex, std::function<void(bool)> onFinish,
                    std::function<void()> onStart);
  /// The worker picks up from the collect area, as much as it can still carry.
  void carryCollectOre();
  /// The worker picks up from the converter output.
  void carryProcessOre();
  /// The worker drops its convertible items into the converter input, up to its free room.
  void processInputOresFunc();
  /// One conversion step: the top input item becomes one item of its processOut type on the output.
  void converProcessInputOres();
  /// Put one new item of `oreType` on top of the converter output, standing in its slot.
  void processOutOresFunc(OreType oreType);
  void RobotCarryCollectOre(RobotCtrl* robot);
  void RobotCarryProcessOre(RobotCtrl* robot);
  void RobotProcessInputOresFunc(RobotCtrl* robot);
  /// The robot unloads at the raw-ore sale point.
  void RobotSaleCollectOre(RobotCtrl* robot);
  /// The robot unloads at the processed-ore sale point.
  void RobotSaleProcessOre(RobotCtrl* robot);

  // ---- Rocks and loose items ----
  std::vector<engine::Ref<Ore>> Ores;
  /// The level's ore fields, registered by the level build in child order.
  std::vector<engine::Ref<::game::LevelOres>> LevelOres;
  /// Loose items lying in the world.
  std::vector<engine::Ref<OreItem>> oreItems;
  /// Items whose place is saved at the next ground-ore save.
  std::vector<engine::Ref<OreItem>> saveAddOreItems;
  /// Ids whose saved record goes at the next ground-ore save (read when queued, so a pooled item
  /// reused meanwhile under a new id removes the right record).
  std::vector<int32_t> saveRemoveOreItems;
  bool needSaveOre = false;

  /// A rock for `oreType` from the pools, registered in Ores; null when the pool gives nothing.
  Ore* GenerateOre(OreType oreType);
  void ReleaseOre(Ore* item);
  /// A loose item for `oreType` from the pools; null when the pool gives nothing.
  OreItem* GenerateOreItem(OreType oreType, engine::Transform* parent = nullptr,
                           std::optional<engine::Vector3> pos = std::nullopt);
  /// Return a loose item: its tweens are killed without completion and a pending addition dropped.
  void ReleaseOreItem(OreItem* item);
  void AddOreItem(OreItem* item);
  void RemoveOreItem(OreItem* item);
  void AddSaveOreItem(OreItem* item);
  void RemoveSaveOreItem(OreItem* item);
  /// Physics off: kinematic, no gravity, collider off, settle check stopped.
  static void DisableItemPhysics(OreItem* item);

  // ---- Debounced ore saves ----
  struct OreSaveData {
    int32_t id = 0;
    int32_t type = 0;
    engine::Vector3 pos;
    engine::Vector3 rot;
  };
  float lastSaveOreTime = 0.0f;
  float lastSaveCollectTime = 0.0f;

  /// Ground-ore pump; once per frame from the level board.
  void UpdateSaveOreItems();
  /// Stack pump; once per frame after UpdateSaveOreItems.
  void UpdateSaveCollect();
  /// Store everything pending now, on this thread, past the 2-second gate (pause, quit, before a
  /// level is cleared). A save of the same kind still in flight is superseded.
  void FlushOreSaves();
  /// Records of a ground-ore turn: `current` with additions merged (rounded to 2 decimals, half to
  /// even), removals applied and records below the z line dropped. Pure; runs on any thread.
  static std::vector<persistence::OreItemInfo> BuildOreItemRecords(std::vector<persistence::OreItemInfo> current,
                                                                   const std::vector<OreSaveData>& adds,
                                                                   const std::vector<int32_t>& removeIds);
  /// Round to 2 decimals with ties to even, after widening to double.
  static double Round2(float value);
  /// A ground-ore save or stack save is on a worker now.
  bool oreSaveInFlight() const { return oreSaveGeneration_ != oreSaveStored_; }
  bool collectSaveInFlight(SaveTriggerType type) const;

 private:
  void SaveOreItem(bool sync);
  void DoSaveCollect(SaveTriggerType type, bool sync);
  /// False when the file could not be written.
  bool StoreStack(SaveTriggerType type, const std::vector<persistence::TriggerOre>& list);

  // One snapshot of the ground queue: additions are merged, then removals applied.
  struct OreSavePass {
    std::vector<OreSaveData> adds;
    std::vector<int32_t> removes;
  };
  /// Apply the passes in order to `list`. Pure; runs on any thread.
  static std::vector<persistence::OreItemInfo> ApplyPasses(std::vector<persistence::OreItemInfo> list,
                                                           const std::vector<OreSavePass>& passes);
  /// A turn ended without a stored file: its passes (none after a failed write) go first into the
  /// next turn, which runs even with nothing new queued.
  void RequeueOrePasses(std::vector<OreSavePass> passes);

  std::vector<OreSaveData> _addDataBuffer;
  std::vector<int32_t> _removeIdBuffer;
  std::vector<SaveTriggerType> _dirtyTypeBuffer;
  std::vector<int32_t> _saveTypeListBuffer;
  // One save in flight per kind: a generation per kind; a worker result is stored only when its
  // generation is still the newest (a flush supersedes it).
  // Passes of the ground save on a worker, kept so that a flush can fold them in.
  std::vector<OreSavePass> inflightPasses_;
  // Passes of failed ground turns, applied before the next turn's own.
  std::vector<OreSavePass> retryPasses_;
  uint64_t oreSaveGeneration_ = 0;
  uint64_t oreSaveStored_ = 0;
  uint64_t collectGeneration_[8] = {};
  uint64_t collectStored_[8] = {};
  // Worker steps hold this weakly: a result that comes back after the model is gone is dropped.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

  // ---- Session flow ----
 public:
  /// The state of the game; written only by setGameState.
  GameStatus status = GameStatus::Ready;
  /// Parent of the level copy; kept from the first loadGame.
  engine::Ref<engine::Transform> gameRoot;
  /// The level copy in play; destroyed by jumpLevel.
  engine::Ref<engine::GameObject> gameMain;
  /// Unix milliseconds when the current game started.
  int64_t levelStartTime = 0;
  /// Games started since the process began.
  int32_t showGameCount = 0;
  /// Tutorial counters, set and counted down by the tutorial.
  int32_t guideDestoryOreNum = 0;
  int32_t guideCollectOreNum = 0;

  /// Build the level under `root` (kept from the first call) and start it. A level template that
  /// is missing or cannot be loaded fails the task: the failure reaches whoever awaits it, or is
  /// logged once when nobody does.
  engine::Task<> loadGame(engine::Transform* root);
  /// Start time, state Going, a new session id, then the screen guide and the HUD.
  engine::Task<> startGame();
  /// A new SessionId: 32 lowercase hex digits.
  void GenSessionid();
  /// Set status; Win and Lose also announce the end of the game.
  void setGameState(GameStatus state);
  /// Let go of the level: the ore saves are flushed first, then the lists are emptied.
  void clear();
  void recyclAll() {}
  /// Tear the level down and load it again as `level`. A second jump while one runs is ignored.
  /// A failure leaves the loading popup open.
  engine::Task<> jumpLevel(int32_t level, bool reset);
  /// jumpLevel(startLevel, false).
  engine::Task<> restartGame();
  /// Pause: previous state kept, every running tween paused, GAME_PAUSE. Nothing while paused.
  void pauseGame();
  /// Back to the state before the pause, the paused tweens resumed, GAME_RESUME. Nothing unless paused.
  void resumeGame();
  /// Hand {"level": level} to the platform.
  void SetCustomData();
  void LogGuideStart(int32_t step, int32_t op);
  void LogGuideEnd(int32_t step);
  /// The application pauses or quits: the ore saves are stored now, then the preference store is
  /// written to disk, before this returns.
  void FlushSavesForPauseOrQuit();
  /// A level jump is under way.
  bool isJumpingLevel() const { return jumpingLevel_; }

 private:
  GameStatus pauseStatus = GameStatus::Ready;
  int64_t guideStartTime = 0;
  bool jumpingLevel_ = false;
};

}  // namespace game
