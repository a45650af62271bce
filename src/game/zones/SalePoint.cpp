#include "game/zones/SalePoint.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/OreCarrier.h"
#include "game/models/OreFeedback.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"

namespace game {

namespace {

bool IsProcessed(OreType t) { return t >= OreType::IronProcess && t <= OreType::GoldProcess; }

}  // namespace

void SalePoint::refreshTextProgress() {
  const sale::SaleValues& v = values_;
  const auto count = Models().Game().StackOf(v.truck)->size();
  progressText = std::to_string(count) + "/" + std::to_string(max_progress);
}

void SalePoint::MarkAndLabel(std::initializer_list<SaveTriggerType> marks) {
  const sale::SaleValues& v = values_;
  GameModel& g = Models().Game();
  if (v.labelFirst) refreshTextProgress();
  for (SaveTriggerType t : marks) g.SaveCollect(t);
  if (!v.labelFirst) refreshTextProgress();
}

void SalePoint::saleCollectOre(RobotCtrl* robot) {
  const sale::SaleValues& v = values_;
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
    const bool toTruck = loaded < max_progress && carReady;
    GameModel::OreStack& target = toTruck ? truck : remain;
    engine::Transform* parent = toTruck ? saleOreParent.Get() : saleRemainParent.Get();
    const int32_t slot = toTruck ? loaded++ : static_cast<int32_t>(remain.size());
    const engine::Vector3 pos = GameModel::GridSlot(slot, {gridWidth, gridHeight, GameModel::kOreItemScale, v.spacing});
    // The truck leaves once the batch's last item has landed in a full truck; that belongs to the
    // truck's trip, which hooks in here.
    AnimManager::Instance().playOreAnim(batch[k], parent, pos, GameModel::kOreFlyDuration,
                                        GameModel::kOreFlyStagger * static_cast<float>(k), nullptr, onStart);
    target.emplace_back(batch[k]);
  }
  if (!carried.empty()) {
    g.refreshOresLayout(carried, {c.gridWidth, c.gridHeight, GameModel::kOreItemScale, v.spacing});
  } else {
    c.SetCarrying(false);
  }
  MarkAndLabel({v.source, v.truck, v.remain});
}

void SalePoint::saleRemainCollcetOre() {
  const sale::SaleValues& v = values_;
  GameModel& g = Models().Game();
  GameModel::OreStack& truck = *g.StackOf(v.truck);
  GameModel::OreStack& remain = *g.StackOf(v.remain);
  const int32_t loaded = static_cast<int32_t>(truck.size());
  const int32_t room = max_progress - loaded;
  // A truck already full leaves at once; that too belongs to the truck's trip.
  if (room <= 0) return;
  if (std::min(room, static_cast<int32_t>(remain.size())) <= 0) return;
  g.TransferOres({gridWidth, gridHeight, GameModel::kOreItemScale, v.spacing}, remain, truck, saleOreParent.Get(), room,
                 loaded, nullptr, nullptr);
  MarkAndLabel({v.truck, v.remain});
}

}  // namespace game
