/*
 * Turns a buff's add, remove and extend hooks into a log line each, a Refresh call for the derived
 * class on add and remove, and a HUD update on add and extend. Board, Car and Worker look the
 * level's objects up anew on each call, so callers check for null each time.
 */
#include "game/buff/TimedEffectBuff.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/models/GameEnumNames.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"

namespace game {

TimedEffectBuff::TimedEffectBuff(std::string id, BuffType type, int64_t durationMs, bool stackable,
                                 std::string_view className)
    : BaseBuff(std::move(id), type, durationMs, stackable, 100), className_(className) {}

void TimedEffectBuff::OnAdd(BuffContext& /*ctx*/) {
  engine::Log::Error("添加 {}: {}", className_, Id());
  Refresh(true);
  HudIcon(DurationMs());
}

void TimedEffectBuff::OnRemove(BuffContext& /*ctx*/, BuffRemoveReason reason) {
  engine::Log::Error("移除 {}: {}, 原因: {}", className_, Id(), EnumName(reason));
  Refresh(false);
}

void TimedEffectBuff::OnAddTime(BuffContext& /*ctx*/, int64_t dtMs) {
  engine::Log::Error("{} {} 延长了 {}ms", className_, Id(), dtMs);
  // Passes the added time, not the new total; Refresh is not repeated, as the effect is already in
  // place.
  HudIcon(dtMs);
}

void TimedEffectBuff::HudIcon(int64_t ms) const {
  // Integer division drops the rest: 1999 ms reaches the HUD as 1, 999 ms as 0.
  if (GameView* hud = Models().Game().gameView.Get()) hud->AddBuff(Type(), ms / 1000);
}

GameBoard* TimedEffectBuff::Board() { return Models().Game().gameBoard.Get(); }

PlayerCar* TimedEffectBuff::Car() {
  GameBoard* board = Board();
  return board ? board->PlayerCar.Get() : nullptr;
}

PlayerCtrl* TimedEffectBuff::Worker() {
  GameBoard* board = Board();
  return board ? board->PlayerCtrl.Get() : nullptr;
}

}  // namespace game
