#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "persistence/SaveRecords.h"

namespace game {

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
};

}  // namespace game
