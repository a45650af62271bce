#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "framework/json/Json.h"

namespace config {

// The row records of the fifteen configuration tables. Fields are the JSON member names, exactly;
// a member that is absent leaves its field at 0, empty text or an empty list. Columns marked "not
// read" are still fields, so that the tables load. Key columns hold enumeration values as ints.

/// "Config_AssistantUpgradeConfig": one row per assistant, attribute and level.
struct AssistantUpgradeConfigItem {
  int32_t AssistantAttribute = 0;  // 1 speed, 2 carrying capacity
  int32_t AssistantID = 0;
  int32_t Level = 0;
  int32_t UpgradeCosts = 0;  // money for the step from this level to the next
  double Value = 0;          // speed (before the walking factor, parameter 8) or items carried (truncated)

  static constexpr auto JsonFields() {
    using T = AssistantUpgradeConfigItem;
    return std::tuple{framework::JsonField("AssistantAttribute", &T::AssistantAttribute),
                      framework::JsonField("AssistantID", &T::AssistantID), framework::JsonField("Level", &T::Level),
                      framework::JsonField("UpgradeCosts", &T::UpgradeCosts), framework::JsonField("Value", &T::Value)};
  }
};

/// "Config_ConverterUpgradeConfig": one row per attribute and level.
struct ConverterUpgradeConfigItem {
  int32_t ConverterAttribute = 0;  // 1 speed, 2 capacity
  int32_t Level = 0;
  int32_t UpgradeCosts = 0;
  double Value = 0;  // speed: seconds between two conversion steps; capacity: input items (truncated)

  static constexpr auto JsonFields() {
    using T = ConverterUpgradeConfigItem;
    return std::tuple{framework::JsonField("ConverterAttribute", &T::ConverterAttribute),
                      framework::JsonField("Level", &T::Level), framework::JsonField("UpgradeCosts", &T::UpgradeCosts),
                      framework::JsonField("Value", &T::Value)};
  }
};

/// "Config_GuideConfig": one row per tutorial step.
struct GuideConfigItem {
  std::string Condition;      // not read
  std::string ConditionPara;  // a count in decimal text (rocks to break, items to collect)
  int32_t Exp = 0;            // experience granted when the step is done
  int32_t GuideID = 0;        // the step id; key
  int32_t GuideType = 0;      // not read
  int32_t ID = 0;             // not read
  int32_t IsStrong = 0;       // not read
  std::string LanguageKey;    // localization key of the step's hint
  std::vector<int32_t> Next;  // not read
  int32_t Stage = 0;          // not read

  static constexpr auto JsonFields() {
    using T = GuideConfigItem;
    return std::tuple{framework::JsonField("Condition", &T::Condition),
                      framework::JsonField("ConditionPara", &T::ConditionPara),
                      framework::JsonField("Exp", &T::Exp),
                      framework::JsonField("GuideID", &T::GuideID),
                      framework::JsonField("GuideType", &T::GuideType),
                      framework::JsonField("ID", &T::ID),
                      framework::JsonField("IsStrong", &T::IsStrong),
                      framework::JsonField("LanguageKey", &T::LanguageKey),
                      framework::JsonField("Next", &T::Next),
                      framework::JsonField("Stage", &T::Stage)};
  }
};

/// "Config_MainTaskConfig": one row per main task.
struct MainTaskConfigItem {
  int32_t Exp = 0;        // experience paid on claim
  int32_t IsDisplay = 0;  // > 0: a starting task
  int32_t NextTask = 0;   // the task begun when this one completes; <= 0: none
  std::string TaskDes;    // localization key of the task text ({0} receives NeedNum)
  int32_t TaskID = 0;     // key; 1001-1003 are the building tasks
  std::string TaskPara;   // type 1: the building's design name; other types: the target count as text
  int32_t TaskType = 0;   // a TaskType value 1 to 10

  /// The target count: 1 for an UnlockBuilding task, else TaskPara read by ConvertUtil.Str2Int
  /// (which throws on text that is not a whole number).
  int32_t NeedNum() const;

  static constexpr auto JsonFields() {
    using T = MainTaskConfigItem;
    return std::tuple{framework::JsonField("Exp", &T::Exp),           framework::JsonField("IsDisplay", &T::IsDisplay),
                      framework::JsonField("NextTask", &T::NextTask), framework::JsonField("TaskDes", &T::TaskDes),
                      framework::JsonField("TaskID", &T::TaskID),     framework::JsonField("TaskPara", &T::TaskPara),
                      framework::JsonField("TaskType", &T::TaskType)};
  }
};

/// "Config_OreBlockConfig": loaded, not read.
struct OreBlockConfigItem {
  int32_t ConvertBlockID = 0;
  int32_t ID = 0;
  int32_t IsConvertible = 0;
  std::string OreBlockName;
  std::string SalesLocation;
  int32_t SalesPrice = 0;

  static constexpr auto JsonFields() {
    using T = OreBlockConfigItem;
    return std::tuple{framework::JsonField("ConvertBlockID", &T::ConvertBlockID),
                      framework::JsonField("ID", &T::ID),
                      framework::JsonField("IsConvertible", &T::IsConvertible),
                      framework::JsonField("OreBlockName", &T::OreBlockName),
                      framework::JsonField("SalesLocation", &T::SalesLocation),
                      framework::JsonField("SalesPrice", &T::SalesPrice)};
  }
};

/// "Config_OreConfig": loaded, not read.
struct OreConfigItem {
  int32_t HP = 0;
  int32_t ID = 0;
  std::string Name;
  int32_t OreBlockID = 0;
  int32_t OutputNum = 0;
  int32_t Statuses = 0;

  static constexpr auto JsonFields() {
    using T = OreConfigItem;
    return std::tuple{framework::JsonField("HP", &T::HP),
                      framework::JsonField("ID", &T::ID),
                      framework::JsonField("Name", &T::Name),
                      framework::JsonField("OreBlockID", &T::OreBlockID),
                      framework::JsonField("OutputNum", &T::OutputNum),
                      framework::JsonField("Statuses", &T::Statuses)};
  }
};

/// "Config_ParameterConfig": one row per tuning parameter. A value record: lookups hand out copies.
struct ParameterConfigItem {
  int32_t ParameterType = 0;  // the parameter's id; key
  std::vector<double> ParameterValue;

  static constexpr auto JsonFields() {
    using T = ParameterConfigItem;
    return std::tuple{framework::JsonField("ParameterType", &T::ParameterType),
                      framework::JsonField("ParameterValue", &T::ParameterValue)};
  }
};

/// "Config_PlayerUpgradeConfig": one row per worker attribute and level.
struct PlayerUpgradeConfigItem {
  int32_t Level = 0;
  int32_t PlayerAttribute = 0;  // 1 speed, 2 carrying capacity
  int32_t UpgradeCosts = 0;
  double Value = 0;  // base value; the account bonus of the same attribute is added

  static constexpr auto JsonFields() {
    using T = PlayerUpgradeConfigItem;
    return std::tuple{framework::JsonField("Level", &T::Level),
                      framework::JsonField("PlayerAttribute", &T::PlayerAttribute),
                      framework::JsonField("UpgradeCosts", &T::UpgradeCosts), framework::JsonField("Value", &T::Value)};
  }
};

/// "Config_VehicleUpgradeConfig": one row per vehicle attribute and level.
struct VehicleUpgradeConfigItem {
  int32_t Level = 0;
  int32_t UpgradeCosts = 0;  // for Depth: the price of opening the next ore area
  double Value = 0;
  int32_t VehicleAttribute = 0;  // 1 speed, 2 drill damage, 3 collect range, 4 depth, 5 crystal damage

  static constexpr auto JsonFields() {
    using T = VehicleUpgradeConfigItem;
    return std::tuple{framework::JsonField("Level", &T::Level), framework::JsonField("UpgradeCosts", &T::UpgradeCosts),
                      framework::JsonField("Value", &T::Value),
                      framework::JsonField("VehicleAttribute", &T::VehicleAttribute)};
  }
};

/// "Config_AssistantUnlockConfig": one row per assistant, in the assistant office's order.
struct AssistantUnlockConfigItem {
  int32_t AssistantID = 0;
  int32_t UnlockCosts = 0;
  int32_t UnlockType = 0;  // 2: hired by a rewarded advertisement; otherwise for UnlockCosts money

  static constexpr auto JsonFields() {
    using T = AssistantUnlockConfigItem;
    return std::tuple{framework::JsonField("AssistantID", &T::AssistantID),
                      framework::JsonField("UnlockCosts", &T::UnlockCosts),
                      framework::JsonField("UnlockType", &T::UnlockType)};
  }
};

/// "Config_AccountLevelConfig": one row per player level, ascending; the last row is the highest.
struct AccountLevelConfigItem {
  int32_t AccountLevel = 0;
  int32_t TotalExp = 0;  // experience that fills this level

  static constexpr auto JsonFields() {
    using T = AccountLevelConfigItem;
    return std::tuple{framework::JsonField("AccountLevel", &T::AccountLevel),
                      framework::JsonField("TotalExp", &T::TotalExp)};
  }
};

/// "Config_AccountUpgradeConfig": one row per account attribute and level, bought with stars.
struct AccountUpgradeConfigItem {
  int32_t AccountAttribute = 0;  // AccountAttributeType 1 to 6
  double IncreaseValue = 0;      // bonus gained at this level; the total sums the levels up to L
  int32_t Level = 0;
  int32_t StarsCosts = 0;  // stars for the step from this level to the next

  static constexpr auto JsonFields() {
    using T = AccountUpgradeConfigItem;
    return std::tuple{framework::JsonField("AccountAttribute", &T::AccountAttribute),
                      framework::JsonField("IncreaseValue", &T::IncreaseValue),
                      framework::JsonField("Level", &T::Level), framework::JsonField("StarsCosts", &T::StarsCosts)};
  }
};

/// "Config_BuildingConfig": one row per building.
struct BuildingConfigItem {
  int32_t BuildingID = 0;              // BuildType 8001 to 8009; key
  std::string BuildingName;            // not read
  int32_t Costs = 0;                   // the building's price in money
  int32_t TriggerType = 0;             // not read
  std::vector<int32_t> TruckCapacity;  // [lowest, highest + 1) of a truck's capacity (8002, 8007)
  std::string UI;                      // not read

  static constexpr auto JsonFields() {
    using T = BuildingConfigItem;
    return std::tuple{framework::JsonField("BuildingID", &T::BuildingID),
                      framework::JsonField("BuildingName", &T::BuildingName),
                      framework::JsonField("Costs", &T::Costs),
                      framework::JsonField("TriggerType", &T::TriggerType),
                      framework::JsonField("TruckCapacity", &T::TruckCapacity),
                      framework::JsonField("UI", &T::UI)};
  }
};

/// "Config_DailyQuestsConfig": one row per daily quest, in the daily-quest screen's order.
struct DailyQuestConfigItem {
  int32_t QuestID = 0;       // key
  int32_t Para = 0;          // the target count
  std::string QuestContent;  // not read
  int32_t QuestType = 0;     // DailyQuestType 1 to 5
  int32_t RewardsMoney = 0;
  std::string Text;       // localization key of the quest text ({0} receives Para)
  int32_t UnlockDay = 0;  // not read

  static constexpr auto JsonFields() {
    using T = DailyQuestConfigItem;
    return std::tuple{
        framework::JsonField("QuestID", &T::QuestID),           framework::JsonField("Para", &T::Para),
        framework::JsonField("QuestContent", &T::QuestContent), framework::JsonField("QuestType", &T::QuestType),
        framework::JsonField("RewardsMoney", &T::RewardsMoney), framework::JsonField("Text", &T::Text),
        framework::JsonField("UnlockDay", &T::UnlockDay)};
  }
};

/// "Config_ItemConfig": one row per booster type.
struct ItemConfigItem {
  int32_t BuffDuration = 0;        // seconds of the timed effect; <= 0 hides the duration on the offer screen
  std::string ContentText;         // localization key of the offer screen's description
  int32_t DropType = 0;            // 1: offered while driving, 2: on foot, otherwise never at random
  int32_t ItemID = 0;              // PropType 1 to 11; key
  std::string ItemName;            // not read
  std::vector<double> Parameters;  // strengths, by ItemID
  std::string TitleText;           // localization key of the offer screen's title
  int32_t UnlockGuide = 0;         // not read
  int32_t Weight = 0;              // relative weight in the random pick

  static constexpr auto JsonFields() {
    using T = ItemConfigItem;
    return std::tuple{framework::JsonField("BuffDuration", &T::BuffDuration),
                      framework::JsonField("ContentText", &T::ContentText),
                      framework::JsonField("DropType", &T::DropType),
                      framework::JsonField("ItemID", &T::ItemID),
                      framework::JsonField("ItemName", &T::ItemName),
                      framework::JsonField("Parameters", &T::Parameters),
                      framework::JsonField("TitleText", &T::TitleText),
                      framework::JsonField("UnlockGuide", &T::UnlockGuide),
                      framework::JsonField("Weight", &T::Weight)};
  }
};

}  // namespace config
