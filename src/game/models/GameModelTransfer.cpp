// Moving ore items between stacks: pick-ups by the worker and the robots, feeding the converter,
// the conversion step, and robots unloading at the sale points. The lists change at once; the
// items fly to their new slots afterwards.
#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/models/OreCarrier.h"
#include "game/models/OreFeedback.h"
#include "game/models/TaskModel.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"

namespace game {

namespace {

using engine::Vector3;

int32_t Count(const GameModel::OreStack& s) { return static_cast<int32_t>(s.size()); }

ProcessInputTrigger* InputZone(GameBoard* board) {
  ::game::ProcessCollider* c = board ? board->ProcessCollider.Get() : nullptr;
  return c ? c->ProcessInputTrigger.Get() : nullptr;
}

ProcessOutTrigger* OutputZone(GameBoard* board) {
  ::game::ProcessCollider* c = board ? board->ProcessCollider.Get() : nullptr;
  return c ? c->ProcessOutTrigger.Get() : nullptr;
}

// Take as much of `source` as the carrier can still hold. False when it took nothing, so the
// caller skips its follow-up. A pick-up marks nothing: its source is saved with the drop-off.
bool PickUp(GameModel& g, const OreCarrier& c, GameModel::OreStack& source, Vector3 spacing,
            std::function<void()> onStart) {
  const StackLayout layout{c.gridWidth, c.gridHeight, GameModel::kOreItemScale, spacing};
  const int32_t start = Count(*c.stack);
  const int32_t free = c.maxCount - start;
  if (free <= 0) return false;
  const int32_t n = std::min(free, Count(source));
  if (n <= 0) return false;
  g.TransferOres(
      layout, source, *c.stack, c.parent, n, start, [](bool) {}, std::move(onStart));
  return true;
}

void DropIntoConverter(GameModel& g, const OreCarrier& c, ProcessInputTrigger& input) {
  if (c.stack->empty()) return;
  const int32_t free = input.max_progress - Count(g.processInputOres);
  if (free <= 0) return;
  GameModel::OreStack taken;  // top of the carried stack first
  auto& carried = *c.stack;
  for (size_t i = carried.size(); i-- > 0 && Count(taken) < free;) {
    OreItem* item = carried[i].Get();
    if (item && item->processOut == OreType::None) continue;  // stays carried
    if (item) taken.emplace_back(item);
    carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (taken.empty()) return;
  // TransferOres takes from the end: reversed, the topmost taken item lands in the first free slot.
  std::reverse(taken.begin(), taken.end());

  std::function<void()> onStart;
  std::function<void(bool)> onFinish = [](bool) {};
  if (c.worker) {
    onStart = ResourceOutFeedback;
    // Looked up again on landing: the model may have been rebuilt while the items flew.
    onFinish = [worker = engine::Ref<PlayerCtrl>(c.worker)](bool) {
      if (worker && !worker->carryOre.empty())
        Models().Game().refreshOresLayout(worker->carryOre, OreStacks::Raw(worker->gridWidth, worker->gridHeight));
    };
  }
  g.TransferOres(OreStacks::Raw(input.gridWidth, input.gridHeight), taken, g.processInputOres, input.oresParent.Get(),
                 Count(taken), Count(g.processInputOres), std::move(onFinish), std::move(onStart));
  if (!carried.empty()) {
    c.SetCarrying(true);
    g.refreshOresLayout(carried, OreStacks::Raw(c.gridWidth, c.gridHeight));
  } else {
    c.SetCarrying(false);
  }
  g.SaveCollect(SaveTriggerType::Collect);
  g.SaveCollect(SaveTriggerType::ProcessInput);
  input.UpdateTextProgress();
}

}  // namespace

void GameModel::carryCollectOre() {
  GameBoard* board = gameBoard.Get();
  ::game::PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  if (!worker) return;
  if (!PickUp(*this, OreCarrier::Of(*worker), collectAreaOres, kRawOreSpacing, ResourceInFeedback)) return;
  if (!worker->carryOre.empty()) {
    worker->SetCarrying(true);
    PlayModelSound("Sounds_ore_change");
  }
}

void GameModel::carryProcessOre() {
  GameBoard* board = gameBoard.Get();
  ::game::PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  ProcessOutTrigger* out = OutputZone(board);
  if (!worker || !out) return;
  if (!PickUp(*this, OreCarrier::Of(*worker), processOutOres, kProcessedOreSpacing, ResourceInFeedback)) return;
  refreshOresLayout(processOutOres, OreStacks::Processed(out->gridWidth, out->gridHeight));
  if (!worker->carryOre.empty()) worker->SetCarrying(true);
}

void GameModel::RobotCarryCollectOre(RobotCtrl* robot) {
  if (!robot) return;
  if (!PickUp(*this, OreCarrier::Of(*robot), collectAreaOres, kRawOreSpacing, nullptr)) return;
  if (!robot->carryOre.empty()) robot->SetCarrying(true);
}

void GameModel::RobotCarryProcessOre(RobotCtrl* robot) {
  ProcessOutTrigger* out = OutputZone(gameBoard.Get());
  if (!robot || !out) return;
  if (!PickUp(*this, OreCarrier::Of(*robot), processOutOres, kProcessedOreSpacing, nullptr)) return;
  refreshOresLayout(processOutOres, OreStacks::Processed(out->gridWidth, out->gridHeight));
  if (!robot->carryOre.empty()) robot->SetCarrying(true);
}

void GameModel::processInputOresFunc() {
  GameBoard* board = gameBoard.Get();
  ProcessInputTrigger* input = InputZone(board);
  ::game::PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  if (!input || !worker) return;
  DropIntoConverter(*this, OreCarrier::Of(*worker), *input);
}

void GameModel::RobotProcessInputOresFunc(RobotCtrl* robot) {
  ProcessInputTrigger* input = InputZone(gameBoard.Get());
  if (!input || !robot) return;
  DropIntoConverter(*this, OreCarrier::Of(*robot), *input);
}

void GameModel::processOutOresFunc(OreType oreType) {
  ProcessOutTrigger* out = OutputZone(gameBoard.Get());
  if (!out) return;
  GeneratorOres(oreType, 1, OreStacks::Processed(out->gridWidth, out->gridHeight), out->oresParent.Get(),
                processOutOres);
}

void GameModel::converProcessInputOres() {
  if (processInputOres.empty()) return;
  OreItem* item = processInputOres.back().Get();
  if (item) processOutOresFunc(item->processOut);
  processInputOres.pop_back();
  if (item) {
    // A flight still under way lands first, so its completion sees the item where it belongs.
    AnimManager::KillOreTweens(item, true);
    ReleaseOreItem(item);
  } else {
    // Nothing was there to convert: the entry goes, but no output and no progress come of it.
    engine::Log::Error("converProcessInputOres ?? inputItem==null??");
  }
  SaveCollect(SaveTriggerType::ProcessInput);
  SaveCollect(SaveTriggerType::ProcessOut);
  if (ProcessInputTrigger* input = InputZone(gameBoard.Get())) input->UpdateTextProgress();
  if (!item) return;
  Models().Task().DoTask(static_cast<int32_t>(TaskType::ConvertResources), 1);
  Models().DailyQuest().DoTask(static_cast<int32_t>(DailyQuestType::ConvertResources), 1);
}

void GameModel::RobotSaleCollectOre(RobotCtrl* robot) {
  if (!robot) return;
  GameBoard* board = gameBoard.Get();
  if (::game::SaleTrigger* sale = board ? board->SaleTrigger.Get() : nullptr) sale->saleCollectOre(robot);
}

void GameModel::RobotSaleProcessOre(RobotCtrl* robot) {
  if (!robot) return;
  GameBoard* board = gameBoard.Get();
  if (::game::ProcessSaleTrigger* sale = board ? board->ProcessSaleTrigger.Get() : nullptr) sale->saleCollectOre(robot);
}

}  // namespace game
