#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

class RobotCtrl;

/// The raw-ore sale point: its truck and waiting pile share one grid.
class SaleTrigger : public engine::Component {
 public:
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Parent of the truck's items.
  engine::Ref<engine::Transform> saleOreParent;
  /// Parent of the waiting pile.
  engine::Ref<engine::Transform> saleRemainParent;
  /// The truck's capacity.
  int32_t max_progress = 40;
  bool carReady = false;

  // ---- Transfers ----
  /// The truck; without one every sold item goes to the waiting pile.
  engine::Ref<engine::Transform> node_car;
  /// Where the robots walk to unload.
  engine::Ref<engine::Transform> robotTarget;
  /// The truck is driving in or out.
  bool isCarAnimating = false;
  /// The label text: the truck load count "/" the truck's capacity.
  std::string progressText;
  void refreshTextProgress();
  /// Sell the raw items a robot carries, or the worker's when `robot` is null: each flies, top
  /// first, to the parked truck while it has room, otherwise onto the waiting pile.
  void saleCollectOre(RobotCtrl* robot = nullptr);
  /// A parked truck takes what fits from the top of the waiting pile.
  void saleRemainCollcetOre();
};

}  // namespace game
