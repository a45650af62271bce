#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/template/FieldRegistry.h"
#include "engine/scene/Transform.h"
#include "game/models/GameEnums.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

class RobotCtrl;

namespace sale {
struct SaleValues {
  /// The point takes the converter's products (types 10 to 12); otherwise every other type.
  bool processed = false;
  SaveTriggerType truck = SaveTriggerType::None;
  SaveTriggerType remain = SaveTriggerType::None;
  /// The stack the sold items were picked up from, saved together with the sale.
  SaveTriggerType source = SaveTriggerType::None;
  engine::Vector3 spacing;
  /// The processed point refreshes its label before it marks its stacks.
  bool labelFirst = false;
};

}  // namespace sale

/// What both sale points share: a truck and a waiting pile on one grid, the truck's capacity, the
/// label, and the moves that fill them. Each point passes its own values.
class SalePoint : public StayTriggerComp {
 public:
  /// The template fields both points share; each point registers them as its own.
  template <typename T>
  static void RegisterSaleFields(engine::FieldRegistry<T>& f) {
    RegisterBaseFields(f);
    f.Field("gridWidth", &SalePoint::gridWidth)
        .Field("gridHeight", &SalePoint::gridHeight)
        .Field("saleOreParent", &SalePoint::saleOreParent)
        .Field("saleRemainParent", &SalePoint::saleRemainParent)
        .Field("max_progress", &SalePoint::max_progress)
        .Field("node_car", &SalePoint::node_car)
        .Field("robotTarget", &SalePoint::robotTarget);
  }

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
  /// Sell the items of this point's kind that a robot carries, or the worker's when `robot` is
  /// null: each flies, top first, to the parked truck while it has room, otherwise onto the pile.
  void saleCollectOre(RobotCtrl* robot = nullptr);
  /// A parked truck takes what fits from the top of the waiting pile.
  void saleRemainCollcetOre();
  /// Set-up at the level build (truck capacity, label, the truck driving in); arrives with the
  /// sale points' trucks.
  virtual void Init() {}

 protected:
  explicit SalePoint(const sale::SaleValues& values) : values_(values) {}

 private:
  void MarkAndLabel(std::initializer_list<SaveTriggerType> marks);
  const sale::SaleValues& values_;
};

}  // namespace game
