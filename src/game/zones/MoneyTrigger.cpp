/*
 * Keeps a pile of waiting money as two things: an amount, which is what gets credited, and pooled
 * items, which only show it. A payment raises the amount, adds items up to a limit and saves. When
 * the stay time is reached, the amount is credited and cleared before the items fly to the worker
 * and return to the pool. Init sets the item limit from the configuration, so it matters before
 * payments arrive.
 */
#include "game/zones/MoneyTrigger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"

namespace game {

namespace {

using engine::Vector3;

constexpr float kPieceScale = 0.6f;

}  // namespace

void MoneyTrigger::RegisterFields(engine::FieldRegistry<MoneyTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("moneyParent", &MoneyTrigger::moneyParent)
      .Field("gridWidth", &MoneyTrigger::gridWidth)
      .Field("gridHeight", &MoneyTrigger::gridHeight)
      .Field("addMoneyNum", &MoneyTrigger::addMoneyNum)
      .Field("showMax", &MoneyTrigger::showMax);
}

Vector3 MoneyTrigger::MoneySlot(int32_t index, int32_t gridWidth, int32_t gridHeight) {
  // Grid sides below 1 count as 1, which keeps the divisions by n and w valid.
  const int32_t w = std::max(gridWidth, 1);
  const int32_t h = std::max(gridHeight, 1);
  const int32_t n = w * h;
  // Items fill a row along x, then the next row along z, then a new layer. On a 6 x 6 grid index
  // 40 gives c = 4 and layer = 1, so the position is x 0.57, y 0.195, z -0.45.
  const int32_t c = index % n;
  const int32_t layer = index / n;
  return {(static_cast<float>(c % w) - static_cast<float>(w) * 0.5f + 0.5f) * 0.38f,
          static_cast<float>(layer) * 0.1f + 0.095f,
          (static_cast<float>(c / w) - static_cast<float>(h) * 0.5f + 0.5f) * 0.18f};
}

void MoneyTrigger::Init() {
  const config::ParameterConfigItem p = config::ConfigManager::Instance().GetParameterConfig(11);
  if (p.ParameterValue.empty() || !std::isfinite(p.ParameterValue[0])) {
    engine::Log::Error("MoneyTrigger.Init: parameter 11 has no value; the pile shows up to {} items", showMax);
    return;
  }
  // The fraction is dropped and the range limited before the cast, since converting an
  // out-of-range double to an integer is undefined. A value of 2.5 gives 2 layers, or 72 items on
  // a 6 x 6 grid.
  const double layers = std::clamp(std::trunc(p.ParameterValue[0]), 0.0, 1.0e6);
  const int64_t most = static_cast<int64_t>(layers) * gridWidth * gridHeight;
  showMax = static_cast<int32_t>(std::clamp<int64_t>(most, 0, std::numeric_limits<int32_t>::max()));
}

void MoneyTrigger::addMoney(int32_t val) {
  if (val <= 0) return;
  // The sum is made in 64 bits and stops at the int32 maximum, so a huge pile cannot wrap to a
  // negative amount.
  addMoneyNum = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(addMoneyNum) + val, std::numeric_limits<int32_t>::max()));
  engine::Transform* parent = moneyParent.Get();
  resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
  if (val >= 10 && parent && pools) {
    // A payment of 35 shows three items, and the other 5 exist only in the amount. A full pile or
    // an empty pool limits the display, never the money.
    for (int32_t k = 0; k < val / 10 && parent->childCount() < showMax; ++k) {
      engine::GameObject* piece = pools->Get<resources::MoneyItem>(parent);
      if (!piece) break;
      engine::Transform* t = piece->transform();
      // The new piece already counts as a child of the parent, so its own slot index is the count
      // minus one.
      t->SetLocalPosition(MoneySlot(parent->childCount() - 1, gridWidth, gridHeight));
      t->SetLocalRotation(engine::Quaternion::Identity());
      // A collected piece was shrunk to zero before its release, so a reused one needs its scale
      // set again.
      t->SetLocalScale({kPieceScale, kPieceScale, kPieceScale});
    }
  }
  SaveAmount();
}

void MoneyTrigger::SaveAmount() {
  auto& storage = Models().Storage();
  if (triggerType == TriggerType::SaleMoneyCollect) storage.SetTrigger_SaleMoney(addMoneyNum);
  if (triggerType == TriggerType::ProcessMoneyCollect) storage.SetTrigger_SaleProcessMoney(addMoneyNum);
}

void MoneyTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  recieveMoney();
}

void MoneyTrigger::recieveMoney() {
  // The amount is zeroed after crediting, so firing again before a new payment credits nothing.
  if (addMoneyNum <= 0) return;
  Models().Currency().AddMoney(addMoneyNum, 1);
  addMoneyNum = 0;
  SaveAmount();
  GameBoard* board = Models().Game().gameBoard.Get();
  PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  engine::Transform* parent = moneyParent.Get();
  // The money is already credited and saved here, so a missing worker or parent costs only the
  // animation.
  if (!worker || !parent) return;

  const int32_t m = parent->childCount();
  if (m == 0) return;
  auto& tweens = engine::TweenManager::Get();
  const engine::Ref<engine::Transform> workerNode(worker->transform());
  const engine::Ref<engine::Transform> effects = board->eftParent;
  // All flights of this collection share one counter. The flight that brings it to m plays the
  // money effect, so the effect appears once and not per item.
  auto landed = std::make_shared<int32_t>(0);
  for (int32_t i = m - 1; i >= 0; --i) {
    const engine::Ref<engine::Transform> piece(parent->GetChild(i));
    // A piece still on an earlier flight is stopped where it is before its new one (our choice: a
    // second collection within a flight's 0.3 s must not let two sequences fight over it).
    tweens.Kill(piece);
    engine::Tween flight = tweens.CreateSequence().SetTarget(piece);
    flight.Append(
        tweens.Move(piece, piece->position() + Vector3{0.0f, 2.0f, 0.0f}, 0.2f).SetEase(engine::Ease::OutQuad));
    // The piece changes parent after the 0.2 s rise, so the local move that follows is relative to
    // the worker and follows a walking one. Both references are tested because either object may
    // be gone by then.
    flight.AppendCallback([piece, workerNode] {
      if (piece && workerNode) piece->SetParent(workerNode.Get());
    });
    flight.Append(tweens.LocalMove(piece, {0.0f, 0.5f, 0.0f}, 0.1f).SetEase(engine::Ease::InQuad));
    flight.Join(tweens.Scale(piece, 0.0f, 0.1f).SetEase(engine::Ease::InQuad));
    flight.OnComplete([piece, workerNode, effects, landed, m] {
      if (piece) {
        if (resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance())
          pools->Release<resources::MoneyItem>(piece->gameObject());
      }
      if (++*landed == m && workerNode)
        AnimManager::Instance().playGetMoney(workerNode->position() + Vector3{0.0f, 0.5f, 0.0f}, effects.Get(), 1.0f);
    });
  }
}

}  // namespace game
