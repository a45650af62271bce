#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "game/models/GameEnums.h"
#include "persistence/SaveRecords.h"

namespace game {

/// The world values an upgrade table gives: the worker's and the vehicle's.
enum class WorldValue : int32_t { PlayerSpeed, PlayerCapacity, CarSpeed, DrillAttack, CollectRange, CrystalAttack };

/// The upgrade levels of the five attribute families (account, vehicle, worker, converter,
/// assistants), their maxima from the upgrade tables, raising them, and the world values the
/// tables give at the current levels. One table of the families says, per family, where each
/// level is saved, which table rows bound it, which task a rise reports and which analytics id
/// it logs. Every setter writes the cache and the save together. Main thread only.
class AttributeLevels {
 public:
  /// The level of `attrType` in `family` (not the assistants'). Account levels read at least 1
  /// (1 for a type outside 1-6) and are kept once read; the other families read 0 for a type
  /// outside their enumeration.
  int32_t Level(UpgradeType family, int32_t attrType);
  /// The highest Level of the family's matching rows; 0 without rows or table.
  int32_t MaxLevel(UpgradeType family, int32_t attrType, int32_t id = 0) const;
  void SetLevel(UpgradeType family, int32_t attrType, int32_t level);
  /// The assistant's record, shared with the cache: changes take effect at once and are saved by
  /// SetAssistant.
  persistence::RobotProperty& Assistant(int32_t id);
  void SetAssistant(int32_t id, const persistence::RobotProperty& property);
  /// Any family's level (assistants: speed_level for Speed, carry_level otherwise); 0 otherwise.
  int32_t GetAttrLevel(int32_t upgradeType, int32_t attrType, int32_t id);

  /// Below the maximum (an assistant must also be hired).
  bool CanUpgrade(UpgradeType family, int32_t attrType, int32_t id = 0);
  /// Raise one level (payment is the caller's, before the call): saved, the family's task
  /// reported, "upgrade_attr" sent, then logged. A rise at the maximum is ignored.
  void Upgrade(UpgradeType family, int32_t attrType, int32_t costTyp, int32_t costNum, int32_t id = 0);

  /// The account bonus of an account attribute: the float sum of IncreaseValue up to its level.
  float AccountBonus(int32_t type);
  /// The table Value at the current level, as float, plus the account bonus; no value (with one
  /// error line) when the table has no row for that level.
  std::optional<float> Value(WorldValue value);
  /// True when some account attribute below its maximum costs no more stars than the player has.
  bool ShowUpgradeAccountReddot();

  // "attribute" analytics.
  static void LogAttributeUpgrade(int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost);
  static void LogAssitantAttributeUpgrade(int32_t assId, int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost);
  static void LogHireAsst(int32_t assId, int32_t costTyp, int32_t costNum);

 private:
  // Level caches by family (indexed by the UpgradeType value), and the assistants' records.
  std::map<int32_t, int32_t> levels_[6];
  std::map<int32_t, persistence::RobotProperty> assistants_;
};

}  // namespace game
