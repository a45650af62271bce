/*
 * Answers what the stay-time zones ask about the stick, the worker's body and the share of a stay,
 * and words their debug lines. It keeps no state: each call reads the current game or its
 * arguments.
 */
#include "game/zones/StayGates.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"

namespace game::stay {

bool StickDeflected() { return Models().Game().isJoystickMove(); }

bool WorkerMoving() {
  const GameBoard* board = Models().Game().gameBoard.Get();
  const PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  return worker && worker->GetLinearVelocity().Magnitude() >= 0.1f;
}

float Progress(float stay, float needed) {
  // Keeps a stay time of 0 or less out of the division: 0 of 0 gives 1. The negated test also
  // catches NaN, which gives 0.
  if (!(needed > 0.0f)) return stay >= needed ? 1.0f : 0.0f;
  return std::clamp(stay / needed, 0.0f, 1.0f);
}

std::string EnterLine(std::string_view zone) { return fmt::format("玩家进入触发区域: {}", zone); }
std::string ExitLine(std::string_view zone) { return fmt::format("玩家离开触发区域: {}", zone); }
std::string StayLine(float stay, float needed) { return fmt::format("停留时间: {:.2f} / {:.2f}", stay, needed); }
std::string FiredLine(std::string_view zone, float needed) {
  return fmt::format("触发！玩家在 {} 停留了 {} 秒", zone, needed);
}

}  // namespace game::stay
