#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "framework/json/Json.h"

// The save records. Their field names, order and types are the save format of both forms: the
// JSON text in the preference store and the list files. JsonFields() lists the fields once for
// both; never reorder or rename a field.
namespace persistence {

/// A saved 3-vector: a world position, or Euler angles in degrees.
struct XYZ {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;

  XYZ() = default;
  XYZ(double x, double y, double z) : X(x), Y(y), Z(z) {}
  bool operator==(const XYZ&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("X", &XYZ::X), framework::JsonField("Y", &XYZ::Y),
                      framework::JsonField("Z", &XYZ::Z)};
  }
};

/// One assistant robot (keys "robot1" to "robot4").
struct RobotProperty {
  bool unlock = false;
  int32_t speed_level = 1;
  int32_t carry_level = 1;

  bool operator==(const RobotProperty&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("unlock", &RobotProperty::unlock),
                      framework::JsonField("speed_level", &RobotProperty::speed_level),
                      framework::JsonField("carry_level", &RobotProperty::carry_level)};
  }
};

/// The parked vehicle (key "car_state"). No vectors: no parked pose was saved.
struct PlayerCarStateProperty {
  std::optional<XYZ> Position;
  std::optional<XYZ> Rotate;
  int32_t headType = 1;  // CarHeadType.Drill

  bool operator==(const PlayerCarStateProperty&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("Position", &PlayerCarStateProperty::Position),
                      framework::JsonField("Rotate", &PlayerCarStateProperty::Rotate),
                      framework::JsonField("headType", &PlayerCarStateProperty::headType)};
  }
};

/// One building (key "BuildingStates").
struct BuildingState {
  int32_t Type = 0;        // BuildType, 8001-8009
  int32_t State = 0;       // BuildState
  int32_t BuildMoney = 0;  // still to pay before the building is finished

  BuildingState() = default;
  BuildingState(int32_t type, int32_t state, int32_t buildMoney) : Type(type), State(state), BuildMoney(buildMoney) {}
  bool operator==(const BuildingState&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("Type", &BuildingState::Type),
                      framework::JsonField("State", &BuildingState::State),
                      framework::JsonField("BuildMoney", &BuildingState::BuildMoney)};
  }
};

/// One ore rock of the level (list file "OreList").
struct OreInfo {
  int32_t Id = 0;  // ore field level id x 1000 + the rock's index in its field
  std::optional<XYZ> Position;
  std::optional<XYZ> Rotate;
  int32_t OreType = 0;
  int32_t Step = 0;  // damage stages already passed

  bool operator==(const OreInfo&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("Id", &OreInfo::Id), framework::JsonField("Position", &OreInfo::Position),
                      framework::JsonField("Rotate", &OreInfo::Rotate),
                      framework::JsonField("OreType", &OreInfo::OreType), framework::JsonField("Step", &OreInfo::Step)};
  }
};

/// One loose ore item lying in the level (list file "OreItemList").
struct OreItemInfo {
  int32_t Id = 0;  // 1 to 999999
  std::optional<XYZ> Position;
  std::optional<XYZ> Rotate;
  int32_t OreType = 0;

  bool operator==(const OreItemInfo&) const = default;

  static constexpr auto JsonFields() {
    return std::tuple{
        framework::JsonField("Id", &OreItemInfo::Id), framework::JsonField("Position", &OreItemInfo::Position),
        framework::JsonField("Rotate", &OreItemInfo::Rotate), framework::JsonField("OreType", &OreItemInfo::OreType)};
  }
};

/// One ore held in a work-zone stack (the seven zone-stack list files).
struct TriggerOre {
  int32_t OreType = 0;

  TriggerOre() = default;
  explicit TriggerOre(int32_t oreType) : OreType(oreType) {}
  bool operator==(const TriggerOre&) const = default;

  static constexpr auto JsonFields() { return std::tuple{framework::JsonField("OreType", &TriggerOre::OreType)}; }
};

}  // namespace persistence
