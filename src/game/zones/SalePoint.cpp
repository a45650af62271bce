/*
 * Moves sold ore from a carrier into a truck stack or a waiting pile, then drives the truck off
 * and turns its load into money. An item joins its stack when its flight starts, so the stacks run
 * ahead of what is seen and flyingToTruck_ tracks the difference. The cycle starts in Init:
 * CarEnter parks the truck and pulls from the pile, landings ask DepartWhenFull, and Departure
 * pays, draws the next capacity, pauses and calls CarEnter again. carReady and isCarAnimating keep
 * arrivals and departures from overlapping.
 */
#include "game/zones/SalePoint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/OreCarrier.h"
#include "game/models/OreFeedback.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/RobotCtrl.h"
#include "game/zones/ZoneHooks.h"
#include "persistence/StorageModel.h"

namespace game {

namespace {

// An inclusive range test, which holds as long as the processed kinds stay adjacent in OreType.
bool IsProcessed(OreType t) { return t >= OreType::IronProcess && t <= OreType::GoldProcess; }

int32_t Count(const GameModel::OreStack& s) { return static_cast<int32_t>(s.size()); }

// A table value as a capacity; NaN and infinity read as 0.
int32_t WholeCapacity(double v) {
  if (!std::isfinite(v)) return 0;
  // Clamped before the cast, because converting a double outside the int32_t range is undefined;
  // 12.9 gives 12 and -3.5 gives 0.
  return static_cast<int32_t>(std::clamp(std::trunc(v), 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

void SalePoint::Start() { refreshTextProgress(); }

void SalePoint::refreshTextProgress() {
  const sale::SaleValues& v = values_;
  const auto count = Models().Game().StackOf(v.truck)->size();
  progressText = std::to_string(count) + "/" + std::to_string(max_progress);
  if (engine::TextMesh* label = text_progress.Get()) label->SetText(progressText);
}

void SalePoint::MarkAndLabel(std::initializer_list<SaveTriggerType> marks) {
  const sale::SaleValues& v = values_;
  GameModel& g = Models().Game();
  if (v.labelFirst) refreshTextProgress();
  for (SaveTriggerType t : marks) g.SaveCollect(t);
  if (!v.labelFirst) refreshTextProgress();
}

// ---- Capacity ----

int32_t SalePoint::StoredCapacity() const {
  auto& storage = Models().Storage();
  return values_.processed ? storage.ProcessSaleCarCapacity() : storage.SaleCarCapacity();
}

void SalePoint::updateMaxProgress() {
  const sale::SaleValues& v = values_;
  auto& storage = Models().Storage();
  auto& config = config::ConfigManager::Instance();
  int32_t capacity = 0;
  bool drawn = false;
  if (v.scriptedCapacities) {
    const std::vector<double> scripted = config.GetParameterConfig(1).ParameterValue;
    std::vector<int32_t> used = storage.GuideSaleCarCapacity();
    // The number of capacities already used is the index of the next one: with three scripted
    // values and one used, scripted[1] is taken and appended. Once the list is used up, the
    // building's range takes over.
    if (used.size() < scripted.size()) {
      capacity = WholeCapacity(scripted[used.size()]);
      used.push_back(capacity);
      storage.SetGuideSaleCarCapacity(used);
      drawn = true;
    }
  }
  if (!drawn) {
    const config::BuildingConfigItem* row = config.GetBuildingConfig(v.building);
    if (!row || row->TruckCapacity.size() < 2) {
      // Keep the capacity the point has.
      engine::Log::Error("updateMaxProgress: building {} has no truck capacity range", v.building);
      return;
    }
    capacity = engine::Random::Range(row->TruckCapacity[0], row->TruckCapacity[1]);
  }
  if (v.processed) {
    storage.SetProcessSaleCarCapacity(capacity);
  } else {
    storage.SetSaleCarCapacity(capacity);
  }
  max_progress = StoredCapacity();
}

void SalePoint::Init() {
  if (StoredCapacity() == 0) updateMaxProgress();
  // A draw that found no table row leaves nothing stored: the point keeps its capacity.
  if (const int32_t stored = StoredCapacity(); stored != 0) max_progress = stored;
  if (values_.labelFirst) {
    CarEnter();
    refreshTextProgress();
  } else {
    refreshTextProgress();
    CarEnter();
  }
}

// ---- Selling ----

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
  // Walks down from the top, so an erase shifts items already visited and leaves the lower indexes
  // valid. At the raw point a stack of raw, processed, raw gives a batch of indexes 2 and 0 and
  // keeps the middle item. Empty handles are erased without joining the batch.
  for (size_t i = carried.size(); i-- > 0;) {
    OreItem* item = carried[i].Get();
    if (item && IsProcessed(item->oreType) != v.processed) continue;
    if (item) batch.push_back(item);
    carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (batch.empty()) return;

  GameModel::OreStack& truck = *g.StackOf(v.truck);
  GameModel::OreStack& remain = *g.StackOf(v.remain);
  int32_t loaded = Count(truck);
  std::function<void()> onStart;
  if (!robot) onStart = ResourceOutFeedback;  // robots sell silently
  const engine::Ref<SalePoint> self(this);
  for (size_t k = 0; k < batch.size(); ++k) {
    // Chosen item by item: with capacity 40, 38 loaded and five items sold to a parked truck, the
    // first two take truck slots 38 and 39 and the other three go to the pile.
    const bool toTruck = loaded < max_progress && carReady;
    GameModel::OreStack& target = toTruck ? truck : remain;
    engine::Transform* parent = toTruck ? saleOreParent.Get() : saleRemainParent.Get();
    const int32_t slot = toTruck ? loaded++ : Count(remain);
    const engine::Vector3 pos = GameModel::GridSlot(slot, {gridWidth, gridHeight, GameModel::kOreItemScale, v.spacing});
    const bool last = k + 1 == batch.size();
    // A flight that cannot start (no parent) never lands: it is not counted as flying.
    if (toTruck && parent) ++flyingToTruck_;
    AnimManager::Instance().playOreAnim(
        batch[k], parent, pos, GameModel::kOreFlyDuration, GameModel::kOreFlyStagger * static_cast<float>(k),
        [self, toTruck, last] {
          if (!self) return;
          if (toTruck) self->LandedOnTruck(1);
          // The batch's last item asks for departure even if it lands on the pile, because earlier
          // items of the batch may have filled the truck.
          if (last) self->DepartWhenFull();
        },
        onStart);
    target.emplace_back(batch[k]);
  }
  if (!carried.empty()) {
    g.refreshOresLayout(carried, {c.gridWidth, c.gridHeight, GameModel::kOreItemScale, v.spacing});
  } else {
    // The worker's animation follows its empty hands.
    c.SetCarrying(false);
  }
  MarkAndLabel({v.source, v.truck, v.remain});
}

void SalePoint::saleRemainCollcetOre() {
  const sale::SaleValues& v = values_;
  GameModel& g = Models().Game();
  GameModel::OreStack& truck = *g.StackOf(v.truck);
  GameModel::OreStack& remain = *g.StackOf(v.remain);
  const int32_t loaded = Count(truck);
  const int32_t room = max_progress - loaded;
  // A truck already full pulls nothing, so no landing would follow to send it off; the departure
  // is asked for here.
  if (room <= 0) {
    DepartWhenFull();
    return;
  }
  // With capacity 40, an empty truck and 55 waiting, n is 40 and 15 stay on the pile.
  const int32_t n = std::min(room, Count(remain));
  if (n <= 0) return;
  engine::Transform* parent = saleOreParent.Get();
  const engine::Ref<SalePoint> self(this);
  // The whole pull counts as flying until its last item lands.
  if (parent) flyingToTruck_ += n;
  g.TransferOres(
      {gridWidth, gridHeight, GameModel::kOreItemScale, v.spacing}, remain, truck, parent, n, loaded,
      [self, n, parent = engine::Ref<engine::Transform>(parent)](bool) {
        if (!self) return;
        if (parent) self->LandedOnTruck(n);
        self->DepartWhenFull();
      },
      nullptr);
  MarkAndLabel({v.truck, v.remain});
}

// ---- The truck ----

void SalePoint::LandedOnTruck(int32_t count) {
  flyingToTruck_ = std::max(0, flyingToTruck_ - count);
  // An earlier request found the truck full with items still in the air; the landing that brings
  // the count to zero carries it out.
  if (flyingToTruck_ == 0 && departureDue_) DepartWhenFull();
}

void SalePoint::DepartWhenFull() {
  if (Count(*Models().Game().StackOf(values_.truck)) < max_progress) return;
  if (flyingToTruck_ > 0) {
    // An earlier batch is still in the air: the truck waits for its last item.
    departureDue_ = true;
    return;
  }
  departureDue_ = false;
  CarExit();
}

void SalePoint::CarEnter() {
  const sale::SaleValues& v = values_;
  if (carReady || isCarAnimating) return;
  refreshTextProgress();
  engine::Transform* car = node_car.Get();
  if (!car) return;
  isCarAnimating = true;
  car->gameObject()->SetActive(true);
  car->SetLocalPosition(v.arriveFrom);
  auto& tweens = engine::TweenManager::Get();
  tweens.Kill(node_car);
  const engine::Ref<SalePoint> self(this);
  tweens.LocalMoveX(node_car, v.arriveToX, 1.0f).OnComplete([self] {
    if (!self) return;
    // Both flags are set before the pull, because a truck that is already full calls Departure
    // from there, and Departure returns unless the truck is parked and still.
    self->carReady = true;
    self->isCarAnimating = false;
    self->saleRemainCollcetOre();
  });
}

void SalePoint::CarExit() { Departure().Forget("truck departure"); }

engine::Task<> SalePoint::Departure() {
  const sale::SaleValues& v = values_;
  // Repeated requests end here: one landing may ask twice, through LandedOnTruck and then through
  // DepartWhenFull.
  if (!carReady || isCarAnimating) co_return;
  refreshTextProgress();
  // Changed before the first suspension, so that items sold during the drive go to the pile and a
  // second departure is refused.
  carReady = false;
  isCarAnimating = true;
  departureDue_ = false;
  const engine::Ref<SalePoint> self(this);
  if (engine::Transform* car = node_car.Get()) {
    car->SetLocalPosition(v.departFrom);
    auto& tweens = engine::TweenManager::Get();
    tweens.Kill(node_car);
    co_await tweens.LocalMoveX(node_car, v.departToX, 1.0f).WaitForCompletion();
  }
  // The point may have been destroyed during the drive, so its members are not touched before this
  // check.
  if (!self) co_return;
  // Paid before updateMaxProgress, because the daily quest counts max_progress, which must still
  // be the capacity of the truck that left.
  saleOreItems();
  if (engine::Transform* car = node_car.Get()) car->gameObject()->SetActive(false);
  updateMaxProgress();
  isCarAnimating = false;
  co_await engine::Delay(v.pause);
  if (!self) co_return;
  carReady = false;
  isCarAnimating = false;
  CarEnter();
}

void SalePoint::saleOreItems() {
  const sale::SaleValues& v = values_;
  GameModel& g = Models().Game();
  GameModel::OreStack& truck = *g.StackOf(v.truck);
  if (truck.empty()) return;
  // Looked up before the stack is emptied: with no pile to pay into, the load stays in the truck
  // stack.
  MoneyTrigger* pile = gameObject()->GetComponentInChildren<MoneyTrigger>(true);
  if (!pile) return;
  int64_t sum = 0;
  // Taken out first: releasing an item must not touch the list being walked.
  GameModel::OreStack load;
  load.swap(truck);
  for (const auto& ref : load) {
    if (OreItem* item = ref.Get()) {
      sum += item->salePrice;
      g.ReleaseOreItem(item);
    }
  }
  // The raw point marks its stack before the payment and the processed point after it; in both
  // cases the stack is already empty.
  if (!v.processed) g.SaveCollect(v.truck);
  // Summed in 64 bits so that a large load does not wrap, then limited to the int32_t range.
  pile->addMoney(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
  if (v.processed) g.SaveCollect(v.truck);
  if (v.sellGoodsQuest) Models().DailyQuest().DoTask(static_cast<int32_t>(DailyQuestType::SellGoods), max_progress);
}

// ---- Zone hooks ----

void SalePoint::OnPlayerEnter(engine::Collider* /*contact*/) {
  // Whoever comes in, the worker or the vehicle it drives, sells the worker's stack.
  saleCollectOre(nullptr);
  GameBoard* board = Models().Game().gameBoard.Get();
  PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  if (!worker) return;
  // What is left is the other point's kind.
  if (!worker->carryOre.empty()) zone::ShowWorkerTip("Wrong Selling Point", 0);
  CheckGuide();
}

void SalePoint::OnPlayerExit(engine::Collider* /*contact*/) { zone::HideWorkerTip(); }

void SalePoint::CheckGuide() {
  const sale::SaleValues& v = values_;
  auto& storage = Models().Storage();
  GameModel& g = Models().Game();
  if (storage.guideSubStep() != v.guideStep) return;
  zone::HideGuide(transform());
  // Step 10007 unlocks the car upgrade; the other branch ends step 10026 and makes the new level
  // buildable.
  if (v.guideStep == 10007) {
    zone::EndGuideStep(10007, 10008);
    g.SetBuildingState(ToInt(BuildType::CarUpgrade), ToInt(BuildState::CanBuild));
  } else {
    g.SetBuildingState(ToInt(BuildType::NewLevel), ToInt(BuildState::CanBuild));
    GameBoard* board = g.gameBoard.Get();
    CameraCtrl* camera = board ? board->CameraCtrl.Get() : nullptr;
    BuildingItem* gate = board ? board->BuildNewLevel.Get() : nullptr;
    // A missing camera or gate skips the move, and the guide still advances.
    if (camera && gate) camera->SwitchFollower(gate->GetStateTransform(3), {0.0f, 5.0f, -2.5f}, false, 2.0f, 65.0f);
    zone::EndGuideStep(10026, 10031);
    g.LogGuideStart(18001, 2);
    g.LogGuideStart(19001, 2);
  }
  zone::CheckBoardGuide();
}

}  // namespace game
