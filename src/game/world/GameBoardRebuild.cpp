// The level board's rebuild from the save: the fixed order of steps run by its creation hook.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

// The line of the mining ground: the single-precision 2.3 compared in double precision.
constexpr double kGroundLine = static_cast<double>(2.3f);

engine::Vector3 ToVector(const persistence::XYZ& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

// A record without a rotation gives zero angles.
engine::Quaternion ToRotation(const std::optional<persistence::XYZ>& euler) {
  return engine::Quaternion::Euler(ToVector(euler.value_or(persistence::XYZ{})));
}

// The first component of a kind anywhere under the board, when the scene left the reference empty.
template <typename T>
void FillFromHierarchy(const GameBoard& board, engine::Ref<T>& ref) {
  // A reference the template has already filled is kept; the search only serves empty ones.
  if (!ref) ref = board.gameObject()->GetComponentInChildren<T>(true);
}

// Every saved entry stands for one ore, so the pile is rebuilt one piece at a time in the order of
// the save, with the given layout and under the given parent.
void Restore(const std::vector<persistence::TriggerOre>& saved, const StackLayout& layout, engine::Transform* parent,
             GameModel::OreStack& stack) {
  GameModel& game = Models().Game();
  for (const persistence::TriggerOre& ore : saved)
    game.GeneratorOres(static_cast<OreType>(ore.OreType), 1, layout, parent, stack);
}

}  // namespace

// Instance is set before the rebuild so that code called by the steps can already reach the board.
// Registration sits after the catch blocks and therefore also happens when a step throws; the
// stored text is then logged by the first Update.
void GameBoard::Awake() {
  Instance = this;
  // The inner boundary: a failed step ends the rebuild there, but the board still listens.
  try {
    RebuildLevel();
  } catch (const std::exception& e) {
    rebuildError_ = std::string("level rebuild: ") + e.what();
  } catch (...) {
    rebuildError_ = "level rebuild: unknown exception";
  }
  framework::MessageManager::Instance().RegisterMessage("Update_Money", this, &GameBoard::onMoneyUpdate);
  listening_ = true;
}

// The order matters: the board is published before steps that work through the models, the zone
// references are filled before they are dereferenced, and the collect limit is set before
// RestoreStacks applies it. A new step has to come after whatever it reads.
void GameBoard::RebuildLevel() {
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();

  OnRebuildStep("publish");
  game.gameBoard = this;

  OnRebuildStep("find zones");
  FillFromHierarchy(*this, CarInTrigger);
  FillFromHierarchy(*this, CarOutTrigger);
  FillFromHierarchy(*this, CollectArea);
  FillFromHierarchy(*this, SaleTrigger);
  FillFromHierarchy(*this, ProcessCollider);
  FillFromHierarchy(*this, ProcessSaleTrigger);

  OnRebuildStep("hide boarding zones");
  // Both zones stay hidden until updateCarInOutTrigger shows the right one in the last step, so a
  // rebuild that throws in between leaves both hidden.
  CarInTrigger->gameObject()->SetActive(false);
  CarOutTrigger->gameObject()->SetActive(false);

  OnRebuildStep("collect area limit");
  const config::ParameterConfigItem parameter = config::ConfigManager::Instance().GetParameterConfig(10);
  // Without the parameter (its empty record) the limit stays as it was.
  if (!parameter.ParameterValue.empty() && std::isfinite(parameter.ParameterValue[0])) {
    // The parameter is a number of layers, cut to a whole number and held between 0 and a million.
    // A grid of 4 by 3 with 5.7 gives 5 layers and a limit of 60. The product is formed in 64 bits
    // and clamped afterwards, so large grids cannot overflow the 32-bit limit.
    const double layers = std::clamp(std::trunc(parameter.ParameterValue[0]), 0.0, 1.0e6);
    const int64_t limit = static_cast<int64_t>(CollectArea->gridHeight) * static_cast<int64_t>(layers) *
                          static_cast<int64_t>(CollectArea->gridWidth);
    game.stacks.collectAreaShowMax = static_cast<int32_t>(std::clamp<int64_t>(limit, 0, INT32_MAX));
  }

  OnRebuildStep("converter");
  ProcessCollider->Init();

  OnRebuildStep("worker");
  initPlayerPos();
  OnRebuildStep("vehicle");
  // False asks for the saved pose; the birth point is used only if none is saved.
  initPlayerCarPos(false);

  OnRebuildStep("rocks");
  RestoreOres();
  OnRebuildStep("loose items");
  RestoreOreItems();
  RestoreStacks();

  OnRebuildStep("money piles");
  SaleMoneyTrigger->Init();
  ProcessMoneyTrigger->Init();
  // The saved amounts are added after both piles have been initialised.
  SaleMoneyTrigger->addMoney(storage.Trigger_SaleMoney());
  ProcessMoneyTrigger->addMoney(storage.Trigger_SaleProcessMoney());

  OnRebuildStep("robots");
  RestoreRobots();

  OnRebuildStep("sale point");
  SaleTrigger->Init();
  OnRebuildStep("processed sale point");
  ProcessSaleTrigger->Init();

  OnRebuildStep("first booster");
  // The fixed generator is requested here once, because neither timed routine drops it.
  GenRandomProp(1);
  OnRebuildStep("booster routines");
  StartPropGen();

  OnRebuildStep("boarding zones");
  updateCarInOutTrigger();
}

void GameBoard::RestoreOres() {
  GameModel& game = Models().Game();
  // Both lists are emptied first so that they hold only rocks and fields created for this board.
  game.Ores.clear();
  game.LevelOres.clear();
  for (const persistence::OreInfo& info : Models().Storage().OreList()) {
    // Rocks of a field that is still locked stay out: the field's own rocks stand there.
    if (!game.IsOreLevelUnlock(info.Id / 1000)) continue;
    Ore* ore = game.GenerateOre(static_cast<OreType>(info.OreType));
    if (!ore) continue;
    ore->transform()->SetParent(oresParent.Get());
    ore->init(info.Id, info.Step);
    // A rock saved without a position stays where its creation left it, while the rotation is set
    // in either case.
    if (info.Position) ore->transform()->SetPosition(ToVector(*info.Position));
    ore->transform()->SetRotation(ToRotation(info.Rotate));
  }
  // The fields are initialised after the saved rocks have been generated. A child without the
  // component throws, which ends the rebuild here and leaves the loose items, stacks, money and
  // robots unrestored.
  engine::Transform& fields = *oreLevels;
  for (int i = 0; i < fields.childCount(); ++i) {
    engine::Transform* child = fields.GetChild(i);
    auto* field = child->gameObject()->GetComponent<::game::LevelOres>();
    if (!field) throw std::runtime_error("the ore field '" + child->gameObject()->name() + "' has no LevelOres");
    field->Init();
    game.LevelOres.emplace_back(field);
  }
}

void GameBoard::RestoreOreItems() {
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();
  // The largest id is taken over all records, including those skipped below, because these still
  // occupy their number in the save. With a counter of 40 and a largest id of 57 the counter
  // becomes 57, and the next new item gets 58.
  int32_t largestId = 0;
  for (const persistence::OreItemInfo& info : storage.OreItemList()) {
    largestId = std::max(largestId, info.Id);
    // Items without a position or in front of the ground line are not spawned: z = 2.1 is left
    // out. The single-precision line lies slightly below 2.3, so a saved z of exactly 2.3 is kept.
    if (!info.Position || info.Position->Z < kGroundLine) continue;
    OreItem* item = game.GenerateOreItem(static_cast<OreType>(info.OreType));
    if (!item) continue;
    item->init(info.Id);
    // Unlike in spineOreItem, no enableRigi follows: a restored item is put back at its saved pose
    // and not thrown.
    item->disableRigi();
    engine::Transform* t = item->transform();
    t->SetLocalScale({0.6f, 0.6f, 0.6f});
    t->SetPosition(ToVector(*info.Position));
    t->SetRotation(ToRotation(info.Rotate));
    t->SetParent(OreItemParent.Get(), true);
    game.AddOreItem(item);
  }
  // New items must not take the number of one lying in the save.
  if (largestId > storage.generatorOreItemCounter()) storage.SetgeneratorOreItemCounter(largestId);
}

void GameBoard::RestoreStacks() {
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();
  OnRebuildStep("collect stack");
  for (const persistence::TriggerOre& ore : storage.Trigger_CollectArea_OreList())
    game.AddCollectOre(static_cast<OreType>(ore.OreType), 1, false, false);
  // The show limit is applied once, after the whole pile has been added.
  game.RefreshOresVisibility(&game.collectAreaOres, game.stacks.collectAreaShowMax);

  OnRebuildStep("sale stacks");
  // Raw ore lies 0.32 apart in x, the converter's products 0.6.
  const StackLayout sale = OreStacks::Raw(SaleTrigger->gridWidth, SaleTrigger->gridHeight);
  // The layouts take their grid sizes from the zones, so changing a zone's grid also changes how
  // saved piles are laid out.
  const StackLayout processSale = OreStacks::Processed(ProcessSaleTrigger->gridWidth, ProcessSaleTrigger->gridHeight);
  Restore(storage.Trigger_Sale_OreList(), sale, SaleTrigger->saleOreParent.Get(), game.onSaleOres);
  Restore(storage.Trigger_SaleRemain_OreList(), sale, SaleTrigger->saleRemainParent.Get(), game.onSaleRemainOres);
  Restore(storage.Trigger_ProcessSale_OreList(), processSale, ProcessSaleTrigger->saleOreParent.Get(),
          game.onProcessSaleOres);
  Restore(storage.Trigger_ProcessSaleRemain_OreList(), processSale, ProcessSaleTrigger->saleRemainParent.Get(),
          game.onProcessSaleRemainOres);

  OnRebuildStep("converter stacks");
  ::game::ProcessInputTrigger& input = *ProcessCollider->ProcessInputTrigger;
  ::game::ProcessOutTrigger& output = *ProcessCollider->ProcessOutTrigger;
  // The converter's input uses the raw layout and its output the processed one, the same pairing
  // as at the two sale points.
  Restore(storage.Trigger_ProcessInput_OreList(), OreStacks::Raw(input.gridWidth, input.gridHeight),
          input.oresParent.Get(), game.processInputOres);
  Restore(storage.Trigger_ProcessOut_OreList(), OreStacks::Processed(output.gridWidth, output.gridHeight),
          output.oresParent.Get(), game.processOutOres);
}

void GameBoard::RestoreRobots() {
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();
  game.Robots.clear();
  // Robot numbers start at 1; a locked one is skipped and does not stop the loop.
  for (int32_t n = 1; n <= 4; ++n) {
    // Each robot under its own boundary: one that cannot be made leaves the others and the rest
    // of the rebuild alone. Robots arrive a few frames later; nothing waits for them.
    try {
      if (!storage.GetRobotProperty(n).unlock) continue;
      // The label carries the robot's number so that a failure of the unawaited task can be told
      // apart from the others.
      game.GenRobot(n).Forget("level rebuild: robot " + std::to_string(n));
    } catch (const std::exception& e) {
      engine::Log::Error("level rebuild: robot {}: {}", n, e.what());
    }
  }
}

}  // namespace game
