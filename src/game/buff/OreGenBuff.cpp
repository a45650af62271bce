/*
 * Puts missing rocks back in two passes when the buff is attached. The first compares the stored
 * layout of the current ore level with the living rocks and creates those that are absent. The
 * second adds the new rocks to the saved ore list, so that world and storage agree. The tick
 * itself does no work.
 */
#include "game/buff/OreGenBuff.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/models/GameEnumNames.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

constexpr float kKeepClear = 4.0f;

engine::Vector3 ToVector(const persistence::XYZ& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

// Empty entries in the list are skipped; a rock counts as living when its id matches.
bool RockLives(const GameModel& game, int32_t id) {
  return std::any_of(game.Ores.begin(), game.Ores.end(), [&](const auto& ore) { return ore && ore->id == id; });
}

}  // namespace

OreGenBuff::OreGenBuff(std::string id, int64_t durationMs)
    : BaseBuff(std::move(id), BuffType::OreGen, durationMs, true, 100) {}

void OreGenBuff::OnAdd(BuffContext& /*ctx*/) {
  engine::Log::Error("添加 OreGenBuff: {}", Id());
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  if (!board || !board->PlayerCar) return;
  auto layout = game.OreLevelsOrigin.find(Models().Storage().ores_level());
  if (layout == game.OreLevelsOrigin.end()) return;
  // A copy: taking rocks from the pools may run code that touches the layouts.
  const std::vector<persistence::OreInfo> infos = layout->second;
  const engine::Vector3 car = board->PlayerCar->transform()->position();
  std::vector<const persistence::OreInfo*> respawned;
  for (const persistence::OreInfo& info : infos) {
    if (RockLives(game, info.Id) || !info.Position) continue;
    const engine::Vector3 position = ToVector(*info.Position);
    // The distance covers all three axes. A rock offset by (3, 0, 4) is 5 away and returns, while
    // one exactly 4 away is left out.
    if ((position - car).Magnitude() <= kKeepClear) continue;
    Ore* ore = game.GenerateOre(static_cast<OreType>(info.OreType));
    if (!ore) continue;
    if (board->oresParent) ore->transform()->SetParent(board->oresParent.Get());
    ore->init(info.Id, 0);
    ore->transform()->SetPosition(position);
    ore->transform()->SetEulerAngles(ToVector(info.Rotate.value_or(persistence::XYZ{})));
    // The pointer goes into infos, which is not changed again, so it stays valid for the second
    // pass.
    respawned.push_back(&info);
  }
  if (respawned.empty()) return;
  auto& storage = Models().Storage();
  std::vector<persistence::OreInfo>& saved = storage.OreList();
  for (const persistence::OreInfo* info : respawned) {
    const bool known = std::any_of(saved.begin(), saved.end(), [&](const auto& r) { return r.Id == info->Id; });
    // A rock already in the saved list keeps its record as it is, which avoids two records with
    // one id.
    if (known) continue;
    persistence::OreInfo record = *info;
    // Matches the 0 passed to init above, so the saved rock starts at the same step.
    record.Step = 0;
    saved.push_back(record);
  }
  storage.SetOreList(saved);
}

void OreGenBuff::OnRemove(BuffContext& /*ctx*/, BuffRemoveReason reason) {
  engine::Log::Error("移除 OreGenBuff: {}, 原因: {}", Id(), EnumName(reason));
}

}  // namespace game
