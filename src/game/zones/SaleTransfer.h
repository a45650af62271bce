#pragma once

// The transfers both sale points share; each point passes its own values. Included only by the
// two sale points' sources.
#include <string>
#include <vector>

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/OreCarrier.h"
#include "game/models/OreFeedback.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"

namespace game::sale {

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

inline bool IsProcessed(OreType t) { return t >= OreType::IronProcess && t <= OreType::GoldProcess; }

template <typename Point>
void RefreshLabel(Point& point, const SaleValues& v) {
  const auto count = Models().Game().StackOf(v.truck)->size();
  point.progressText = std::to_string(count) + "/" + std::to_string(point.max_progress);
}

template <typename Point>
void MarkAndLabel(Point& point, const SaleValues& v, std::initializer_list<SaveTriggerType> marks) {
  GameModel& g = Models().Game();
  if (v.labelFirst) RefreshLabel(point, v);
  for (SaveTriggerType t : marks) g.SaveCollect(t);
  if (!v.labelFirst) RefreshLabel(point, v);
}

template <typename Point>
void SaleCollectOre(Point& point, RobotCtrl* robot, const SaleValues& v) {
  GameModel& g = Models().Game();
  GameBoard* board = g.gameBoard.Get();
  PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  if (!worker) return;  // also for a robot
  const OreCarrier c = robot ? OreCarrier::Of(*robot) : OreCarrier::Of(*worker);
  auto& carried = *c.stack;
  if (carried.empty()) return;
  std::vector<OreItem*> batch;  // top first
  for (size_t i = carried.size(); i-- > 0;) {
    OreItem* item = carried[i].Get();
    if (item && IsProcessed(item->oreType) != v.processed) continue;
    if (item) batch.push_back(item);
    carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (batch.empty()) return;

  GameModel::OreStack& truck = *g.StackOf(v.truck);
  GameModel::OreStack& remain = *g.StackOf(v.remain);
  int32_t loaded = static_cast<int32_t>(truck.size());
  std::function<void()> onStart;
  if (!robot) onStart = ResourceOutFeedback;  // robots sell silently
  for (size_t k = 0; k < batch.size(); ++k) {
    const bool toTruck = loaded < point.max_progress && point.carReady;
    GameModel::OreStack& target = toTruck ? truck : remain;
    engine::Transform* parent = toTruck ? point.saleOreParent.Get() : point.saleRemainParent.Get();
    const int32_t slot = toTruck ? loaded++ : static_cast<int32_t>(remain.size());
    const engine::Vector3 pos =
        GameModel::GridSlot(slot, point.gridWidth, point.gridHeight, GameModel::kOreItemScale, v.spacing);
    // The truck leaves once the batch's last item has landed in a full truck; that belongs to the
    // truck's trip, which hooks in here.
    AnimManager::Instance().playOreAnim(batch[k], parent, pos, GameModel::kOreFlyDuration,
                                        GameModel::kOreFlyStagger * static_cast<float>(k), nullptr, onStart);
    target.emplace_back(batch[k]);
  }
  if (!carried.empty()) {
    g.refreshOresLayout(carried, c.gridWidth, c.gridHeight, GameModel::kOreItemScale, v.spacing);
  } else {
    c.SetCarrying(false);
  }
  MarkAndLabel(point, v, {v.source, v.truck, v.remain});
}

template <typename Point>
void SaleRemainCollectOre(Point& point, const SaleValues& v) {
  GameModel& g = Models().Game();
  GameModel::OreStack& truck = *g.StackOf(v.truck);
  GameModel::OreStack& remain = *g.StackOf(v.remain);
  const int32_t loaded = static_cast<int32_t>(truck.size());
  const int32_t room = point.max_progress - loaded;
  // A truck already full leaves at once; that too belongs to the truck's trip.
  if (room <= 0) return;
  if (std::min(room, static_cast<int32_t>(remain.size())) <= 0) return;
  g.TransferOres(point.gridWidth, point.gridHeight, GameModel::kOreItemScale, v.spacing, remain, truck,
                 point.saleOreParent.Get(), room, loaded, nullptr, nullptr);
  MarkAndLabel(point, v, {v.truck, v.remain});
}

}  // namespace game::sale
