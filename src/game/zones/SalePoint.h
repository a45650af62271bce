#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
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
  /// The truck's local trip: it drives in from `arriveFrom` to x = `arriveToX` and out from
  /// `departFrom` to x = `departToX`, 1 s each.
  engine::Vector3 arriveFrom;
  float arriveToX = 0.0f;
  engine::Vector3 departFrom;
  float departToX = 0.0f;
  /// Seconds between a departure and the next arrival.
  float pause = 0.0f;
  /// Capacities: the scripted sequence of parameter 1 first (the raw point), then the
  /// `TruckCapacity` range of this building's row.
  bool scriptedCapacities = false;
  int32_t building = 0;
  /// A payment counts the daily quest "sell goods" by the capacity.
  bool sellGoodsQuest = false;
  /// The tutorial step that ends on entry.
  int32_t guideStep = 0;
};

}  // namespace sale

/// What both sale points share: a truck and a waiting pile on one grid, the truck's capacity, the
/// label, and the moves that fill them. The truck drives in, takes what fits from the pile and the
/// sellers, drives off once full (never while an item is still flying to it), pays its load into
/// the money pile below the point, and after a pause the next one comes. Each point passes its own
/// values.
class SalePoint : public StayTriggerComp {
 public:
  /// The template fields both points share; each point registers them as its own.
  template <typename T>
  static void RegisterSaleFields(engine::FieldRegistry<T>& f) {
    RegisterBaseFields(f);
    f.Field("text_progress", &SalePoint::text_progress)
        .Field("gridWidth", &SalePoint::gridWidth)
        .Field("gridHeight", &SalePoint::gridHeight)
        .Field("saleOreParent", &SalePoint::saleOreParent)
        .Field("saleRemainParent", &SalePoint::saleRemainParent)
        .Field("max_progress", &SalePoint::max_progress)
        .Field("node_car", &SalePoint::node_car)
        .Field("robotTarget", &SalePoint::robotTarget);
  }

  /// The world label showing the truck load and capacity.
  engine::Ref<engine::TextMesh> text_progress;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Parent of the truck's items.
  engine::Ref<engine::Transform> saleOreParent;
  /// Parent of the waiting pile.
  engine::Ref<engine::Transform> saleRemainParent;
  /// The truck's capacity.
  int32_t max_progress = 40;
  /// The truck is parked and takes items.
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
  /// A parked truck takes what fits from the top of the waiting pile; a full one leaves.
  void saleRemainCollcetOre();
  /// Set-up at the level build: a capacity (drawn when none is stored), the label, the truck in.
  virtual void Init();
  /// The next truck drives in, unless one is parked or driving.
  void CarEnter();
  /// The parked truck drives off, pays, and the next one comes after the pause.
  void CarExit();
  /// Pay the truck load into the money pile and return its items to their pools.
  void saleOreItems();
  /// Draw and store the next truck's capacity.
  void updateMaxProgress();
  /// The tutorial step that ends at this point.
  void CheckGuide();

  /// Items on their way to the truck (sales and pulls from the pile).
  int32_t FlyingToTruck() const { return flyingToTruck_; }

 protected:
  explicit SalePoint(const sale::SaleValues& values) : values_(values) {}
  /// Only the label; the zone starts outside anyway.
  void Start() override;
  void OnPlayerEnter(engine::Collider* contact) override;
  void OnPlayerExit(engine::Collider* contact) override;

 private:
  void MarkAndLabel(std::initializer_list<SaveTriggerType> marks);
  /// A full truck leaves, once nothing is flying to it any more.
  void DepartWhenFull();
  /// An item bound for the truck has landed.
  void LandedOnTruck(int32_t count);
  int32_t StoredCapacity() const;
  engine::Task<> Departure();
  const sale::SaleValues& values_;
  int32_t flyingToTruck_ = 0;
  bool departureDue_ = false;
};

}  // namespace game
