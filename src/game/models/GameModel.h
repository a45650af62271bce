#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/buff/BuffManager.h"
#include "game/models/AttributeLevels.h"
#include "game/models/Boosters.h"
#include "game/models/GameEnums.h"
#include "game/models/GameSession.h"
#include "game/models/OreSaveQueue.h"
#include "game/models/OreStacks.h"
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

/// The model of the game in play: the face the rest of the game calls. Its operations keep their
/// names; where a part does the work they forward to it in one line. The parts, and what each owns:
///  - `levels` (AttributeLevels): the upgrade levels of the five attribute families, their maxima,
///    raising them and the world values the upgrade tables give;
///  - `stacks` (OreStacks): the seven zone stacks, the grid slot rule (StackLayout) and the
///    flights of items between stacks;
///  - `saves` (OreSaveQueue): the two debounced ore saves (ground items and zone stacks), their
///    snapshots, generations and liveness token;
///  - `boosters` (Boosters): placing, removing and applying booster props;
///  - `session` (GameSession): loading, starting, clearing, jumping, pausing and resuming a level,
///    the session id and the tutorial step analytics.
/// The model itself holds the level numbers, the level's objects (board, rocks, loose items,
/// props, robots), the buffs, and does the worker's and robots' ore moves, boarding and buildings
/// (GameModelTransfer.cpp, GameModelBoarding.cpp, GameModelBuilding.cpp). Main thread only.
class GameModel {
 public:
  /// Reads the saved play level; reads no table.
  GameModel();
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  AttributeLevels levels;
  OreStacks stacks;
  OreSaveQueue saves{stacks};
  Boosters boosters{*this};
  GameSession session{*this};

  /// The highest level reached.
  int32_t level = 1;
  /// The level being played; reported in analytics.
  int32_t startLevel = 1;
  /// The id of the current game; "session_id" in analytics.
  std::string SessionId;

  // ---- Upgrade levels (AttributeLevels) ----
  // Account levels read at least 1 (1 for a type outside 1-6); the vehicle, worker and converter
  // families read 0 for a type outside their enumeration.
  int32_t GetAccountAttrLevel(int32_t type) { return levels.Level(UpgradeType::Account, type); }
  int32_t GetVehicleAttrLevel(int32_t type) { return levels.Level(UpgradeType::Vehicle, type); }
  int32_t GetPlayerAttrLevel(int32_t type) { return levels.Level(UpgradeType::Player, type); }
  int32_t GetConverterAttrLevel(int32_t type) { return levels.Level(UpgradeType::Converter, type); }
  persistence::RobotProperty& GetAssitantProperty(int32_t id) { return levels.Assistant(id); }
  int32_t GetAttrLevel(int32_t upgradeType, int32_t attrType, int32_t id) {
    return levels.GetAttrLevel(upgradeType, attrType, id);
  }

  int32_t GetAccountAttrMaxLevel(int32_t type) const { return levels.MaxLevel(UpgradeType::Account, type); }
  int32_t GetVehicleAttrMaxLevel(int32_t type) const { return levels.MaxLevel(UpgradeType::Vehicle, type); }
  int32_t GetPlayerAttrMaxLevel(int32_t type) const { return levels.MaxLevel(UpgradeType::Player, type); }
  int32_t GetConverterAttrMaxLevel(int32_t type) const { return levels.MaxLevel(UpgradeType::Converter, type); }
  int32_t GetAssitantAttrMaxLevel(int32_t id, int32_t type) const {
    return levels.MaxLevel(UpgradeType::Assistant, type, id);
  }

  void SetAccountAttrLevel(int32_t type, int32_t lv) { levels.SetLevel(UpgradeType::Account, type, lv); }
  void SetVehicleAttrLevel(int32_t type, int32_t lv) { levels.SetLevel(UpgradeType::Vehicle, type, lv); }
  void SetPlayerAttrLevel(int32_t type, int32_t lv) { levels.SetLevel(UpgradeType::Player, type, lv); }
  void SetConverterAttrLevel(int32_t type, int32_t lv) { levels.SetLevel(UpgradeType::Converter, type, lv); }
  void SetAssitantProperty(int32_t id, const persistence::RobotProperty& property) {
    levels.SetAssistant(id, property);
  }

  // World values: the table Value at the current level plus the account bonus; no value (and one
  // error line) when the level has no row, so the caller keeps the value it has.
  std::optional<float> GetPlayerSpeedV() { return levels.Value(WorldValue::PlayerSpeed); }
  std::optional<float> GetPlayerCapacityV() { return levels.Value(WorldValue::PlayerCapacity); }
  std::optional<float> GetCarSpeedV() { return levels.Value(WorldValue::CarSpeed); }
  std::optional<float> GetCarDrillAttackV() { return levels.Value(WorldValue::DrillAttack); }
  std::optional<float> GetCarCollectRangeV() { return levels.Value(WorldValue::CollectRange); }
  std::optional<float> GetCarCrystalAttackV() { return levels.Value(WorldValue::CrystalAttack); }
  float GetExtreProperty(int32_t type) { return levels.AccountBonus(type); }

  // Raising levels (payment is the caller's, before the call; stars for the account family were
  // paid by the screen). A rise at the maximum is ignored.
  void UpgradeAttrLevel(int32_t upgradeType, int32_t attrType, int32_t costTyp, int32_t costNum, int32_t id) {
    levels.Upgrade(static_cast<UpgradeType>(upgradeType), attrType, costTyp, costNum, id);
  }
  void UpgradeAccountAttrLevel(int32_t type) { levels.Upgrade(UpgradeType::Account, type, 0, 0); }
  void UpgradeVehicleAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
    levels.Upgrade(UpgradeType::Vehicle, type, costTyp, costNum);
  }
  void UpgradePlayerAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
    levels.Upgrade(UpgradeType::Player, type, costTyp, costNum);
  }
  void UpgradeConverterAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
    levels.Upgrade(UpgradeType::Converter, type, costTyp, costNum);
  }
  void UpgradeAssitantAttrLevel(int32_t id, int32_t type, int32_t costTyp, int32_t costNum) {
    levels.Upgrade(UpgradeType::Assistant, type, costTyp, costNum, id);
  }
  bool CanUpgradeAccountAttrLevel(int32_t type) { return levels.CanUpgrade(UpgradeType::Account, type); }
  bool CanUpgradeVehicleAttrLevel(int32_t type) { return levels.CanUpgrade(UpgradeType::Vehicle, type); }
  bool CanUpgradePlayerAttrLevel(int32_t type) { return levels.CanUpgrade(UpgradeType::Player, type); }
  bool CanUpgradeConverterAttrLevel(int32_t type) { return levels.CanUpgrade(UpgradeType::Converter, type); }
  bool CanUpgradeAssitantAttrLevel(int32_t id, int32_t type) {
    return levels.CanUpgrade(UpgradeType::Assistant, type, id);
  }
  bool ShowUpgradeAccountReddot() { return levels.ShowUpgradeAccountReddot(); }

  // "attribute" analytics.
  void LogAttributeUpgrade(int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost) {
    AttributeLevels::LogAttributeUpgrade(attrId, attrLv, costTyp, cost);
  }
  void LogAssitantAttributeUpgrade(int32_t assId, int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost) {
    AttributeLevels::LogAssitantAttributeUpgrade(assId, attrId, attrLv, costTyp, cost);
  }
  void LogHireAsst(int32_t assId, int32_t costTyp, int32_t costNum) {
    AttributeLevels::LogHireAsst(assId, costTyp, costNum);
  }

  // ---- Buffs, boosters (Boosters), boarding and buildings ----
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

  void UnlockProp() { boosters.UnlockProp(); }
  engine::Task<engine::Ref<engine::GameObject>> GenProp(PropType propType) { return boosters.GenProp(propType); }
  void AddPropItem(PropType propType) { boosters.AddPropItem(propType); }
  void RemoveProp(PropTrigger* propTrigger, int32_t reason) { boosters.RemoveProp(propTrigger, reason); }
  void UseProp(PropType propType) { boosters.UseProp(propType); }
  void AddBuff() {}
  engine::Vector3 PropPositionByCar() { return boosters.PropPositionByCar(); }
  engine::Vector3 PropPositionOnFoot() { return boosters.PropPositionOnFoot(); }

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

  // ---- Ore stacks (OreStacks) ----
  using OreStack = OreStacks::OreStack;

  /// The level board of the level in play; empty between levels.
  engine::Ref<GameBoard> gameBoard;

  // The stacks by the names the zones use; held by `stacks`.
  OreStack& collectAreaOres = stacks.collectAreaOres;
  OreStack& onSaleOres = stacks.onSaleOres;
  OreStack& onSaleRemainOres = stacks.onSaleRemainOres;
  OreStack& processInputOres = stacks.processInputOres;
  OreStack& processOutOres = stacks.processOutOres;
  OreStack& onProcessSaleOres = stacks.onProcessSaleOres;
  OreStack& onProcessSaleRemainOres = stacks.onProcessSaleRemainOres;

  OreStack* StackOf(SaveTriggerType type) { return stacks.StackOf(type); }
  static engine::Vector3 GridSlot(int32_t index, const StackLayout& layout, bool hidden = false) {
    return OreStacks::GridSlot(index, layout, hidden);
  }
  engine::Vector3 SlotFor(const OreStack& ores, int32_t index, const StackLayout& layout) const {
    return stacks.SlotFor(ores, index, layout);
  }
  void refreshOresLayout(OreStack& ores, const StackLayout& layout) { stacks.refreshOresLayout(ores, layout); }
  void GeneratorOres(OreType oreType, int32_t num, const StackLayout& layout, engine::Transform* parent,
                     OreStack& targetList) {
    stacks.GeneratorOres(oreType, num, layout, parent, targetList);
  }
  /// Put `num` new items on the collect area; needs the level board's collect area.
  void AddCollectOre(OreType oreType, int32_t num, bool save, bool refreshLayout);
  /// Re-lay the collect area when `ores` is it; `maxShow` is not read (the limit is the stacks'
  /// collectAreaShowMax).
  void RefreshOresVisibility(const OreStack* ores, int32_t maxShow);
  /// Mark a stack for the next stack save.
  void SaveCollect(SaveTriggerType type) { saves.SaveCollect(type); }

  // ---- Transfers ----
  static constexpr engine::Vector3 kOreItemScale = OreStacks::kOreItemScale;
  static constexpr engine::Vector3 kRawOreSpacing = OreStacks::kRawOreSpacing;
  static constexpr engine::Vector3 kProcessedOreSpacing = OreStacks::kProcessedOreSpacing;
  static constexpr float kOreFlyDuration = OreStacks::kOreFlyDuration;
  static constexpr float kOreFlyStagger = OreStacks::kOreFlyStagger;

  /// OreStacks::TransferOres; a move from or to the collect area re-lays it.
  void TransferOres(const StackLayout& layout, OreStack& sourceList, OreStack& targetList,
                    engine::Transform* targetParent, int32_t maxTransferCount, int32_t startTargetIndex,
                    std::function<void(bool)> onFinish, std::function<void()> onStart);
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
  void AddSaveOreItem(OreItem* item) { saves.AddSaveOreItem(item); }
  void RemoveSaveOreItem(OreItem* item) { saves.RemoveSaveOreItem(item); }
  static void DisableItemPhysics(OreItem* item) { OreStacks::DisableItemPhysics(item); }

  // ---- Debounced ore saves (OreSaveQueue) ----
  using OreSaveData = OreSaveQueue::OreSaveData;
  void UpdateSaveOreItems() { saves.UpdateSaveOreItems(); }
  void UpdateSaveCollect() { saves.UpdateSaveCollect(); }
  /// Store everything pending now (pause, quit, before a level is cleared).
  void FlushOreSaves() { saves.FlushOreSaves(); }
  static std::vector<persistence::OreItemInfo> BuildOreItemRecords(std::vector<persistence::OreItemInfo> current,
                                                                   const std::vector<OreSaveData>& adds,
                                                                   const std::vector<int32_t>& removeIds) {
    return OreSaveQueue::BuildOreItemRecords(std::move(current), adds, removeIds);
  }
  static double Round2(float value) { return OreSaveQueue::Round2(value); }
  bool oreSaveInFlight() const { return saves.oreSaveInFlight(); }
  bool collectSaveInFlight(SaveTriggerType type) const { return saves.collectSaveInFlight(type); }

  // ---- Session flow (GameSession) ----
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

  engine::Task<> loadGame(engine::Transform* root) { return session.loadGame(root); }
  engine::Task<> startGame() { return session.startGame(); }
  void GenSessionid() { session.GenSessionid(); }
  void setGameState(GameStatus state) { session.setGameState(state); }
  void clear() { session.clear(); }
  void recyclAll() {}
  engine::Task<> jumpLevel(int32_t newLevel, bool reset) { return session.jumpLevel(newLevel, reset); }
  engine::Task<> restartGame() { return session.restartGame(); }
  void pauseGame() { session.pauseGame(); }
  void resumeGame() { session.resumeGame(); }
  void SetCustomData() { session.SetCustomData(); }
  void LogGuideStart(int32_t step, int32_t op) { session.LogGuideStart(step, op); }
  void LogGuideEnd(int32_t step) { session.LogGuideEnd(step); }
  void FlushSavesForPauseOrQuit() { session.FlushSavesForPauseOrQuit(); }
  bool isJumpingLevel() const { return session.isJumpingLevel(); }
};

}  // namespace game
