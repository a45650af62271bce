#pragma once

#include <cstdint>

namespace game {

/// Where an assistant robot is in its route: walking to a point, or working it.
enum class RobotState : int32_t {
  Idle = 0,
  MovingToCollect = 1,
  Collecting = 2,
  MovingToDrop = 3,
  Dropping = 4,
  MovingToProccess = 5,
  Proccessing = 6,
  MovingToCollectProcess = 7,
  CollectProcessing = 8,
  MovingToDropProcess = 9,
  DroppingProcess = 10,
};

/// The routes a robot is given: collect area to the converter or to the raw-ore sale point, or
/// converter output to the processed-ore sale point.
enum class RobotTaskType : int32_t {
  None = 0,
  CollectToProcess = 1,
  CollectToSale = 2,
  ProcessToSale = 3,
};

}  // namespace game
