/*
 * Sells one building in small payments while a visitor stays in the zone. Entering starts a
 * payment routine and leaving stops it. The remaining price lives in the saved building record,
 * which the label, the bar and the routine each read afresh, so a later visit goes on from the
 * last payment. When nothing remains, the building is marked finished in the save and its visual
 * is told to update.
 */
#include "game/zones/CarUpgradeBuildTrigger.h"

#include <algorithm>
#include <string>

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/zones/ScreenZone.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

constexpr int32_t kBuilding = ToInt(BuildType::Assistant);

}  // namespace

void CarUpgradeBuildTrigger::RegisterFields(engine::FieldRegistry<CarUpgradeBuildTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("text_money", &CarUpgradeBuildTrigger::text_money)
      .Field("moneyFillSpriteTrans", &CarUpgradeBuildTrigger::moneyFillSpriteTrans)
      .Field("buildCostPerTick", &CarUpgradeBuildTrigger::buildCostPerTick)
      .Field("buildInterval", &CarUpgradeBuildTrigger::buildInterval);
}

void CarUpgradeBuildTrigger::Start() {
  StayTriggerComp::Start();
  RefreshMoney();
  RefreshProgress();
}

void CarUpgradeBuildTrigger::RefreshMoney() {
  const persistence::BuildingState* record = Models().Storage().GetBuildingState(kBuilding);
  if (!record || !text_money) return;
  text_money->SetText(std::to_string(record->BuildMoney));
}

void CarUpgradeBuildTrigger::RefreshProgress() {
  const persistence::BuildingState* record = Models().Storage().GetBuildingState(kBuilding);
  engine::Transform* bar = moneyFillSpriteTrans.Get();
  if (!record || !bar) return;
  const config::BuildingConfigItem* row = config::ConfigManager::Instance().GetBuildingConfig(kBuilding);
  if (!row) {
    engine::Log::Error("CarUpgradeBuildTrigger {}: building {} has no row in the building table", name(), kBuilding);
    return;
  }
  // The scale is read first so that y and z keep their values. With 500 left of 2000, x becomes
  // 0.25; the clamp holds it within 0..1 if the saved rest exceeds the table's price.
  engine::Vector3 s = bar->localScale();
  // Nothing left of a building that costs nothing.
  s.x = row->Costs > 0 ? std::clamp(static_cast<float>(record->BuildMoney) / static_cast<float>(row->Costs), 0.0f, 1.0f)
                       : 0.0f;
  bar->SetLocalScale(s);
}

void CarUpgradeBuildTrigger::OnPlayerEnter(engine::Collider* /*contact*/) {
  if (!screenzone::HasRecord(BuildType::Assistant, name(), recordErrorLogged_)) return;
  RefreshMoney();
  RefreshProgress();
  // A routine left from an earlier entry is stopped first, so that two of them cannot charge at
  // the same time.
  StopRoutine(buildCoroutine_);
  buildCoroutine_ = StartRoutine(BuildProcess());
}

void CarUpgradeBuildTrigger::OnPlayerExit(engine::Collider* /*contact*/) {
  StopRoutine(buildCoroutine_);
  buildCoroutine_ = {};
}

engine::Task<> CarUpgradeBuildTrigger::BuildProcess() {
  while (true) {
    // The record is looked up again on each pass and not kept across the delay, so every payment
    // starts from the price saved now.
    const persistence::BuildingState* record = Models().Storage().GetBuildingState(kBuilding);
    if (!record) co_return;
    const int32_t rem = record->BuildMoney;
    // Completion is found on the pass after the last payment, one interval later. A visitor who
    // leaves in between finishes the building on the next entry.
    if (rem <= 0) {
      OnBuildComplete();
      co_return;
    }
    auto& currency = Models().Currency();
    if (currency.Money <= 0) co_return;
    // The smallest of the three wins: with 2 per tick, 5 remaining and enough money, the payments
    // are 2, 2 and 1. Taking the minimum in 64 bits keeps a large purse from being cut before it
    // is compared.
    const auto amount = static_cast<int32_t>(std::min<int64_t>({buildCostPerTick, currency.Money, rem}));
    // A zone set to pay nothing per tick would never finish: it stops instead.
    if (amount <= 0 || !currency.MinusMoney(amount, 31, true)) co_return;
    // The price drops only after the charge succeeded, so a refused charge leaves the building's
    // debt unchanged.
    Models().Storage().SetBuildingMoney(kBuilding, rem - amount);
    RefreshMoney();
    RefreshProgress();
    co_await engine::Delay(buildInterval);
  }
}

void CarUpgradeBuildTrigger::OnBuildComplete() {
  engine::Log::Info("建造完成！");
  // Straight to the save: no message and no "build" event, so the visual is refreshed by hand.
  Models().Storage().SetBuildingState(kBuilding, ToInt(BuildState::Finish));
  GameBoard* board = Models().Game().gameBoard.Get();
  if (board && board->BuildAssistant) board->BuildAssistant->UpdateState();
}

}  // namespace game
