/*
 * Gathers the lookups and side effects that tutorial steps need: a step number selects a config
 * row for text, count or experience, while the board, its world guide and the HUD are fetched from
 * the game model at the time of the call. Nothing is cached here, so an absent object or row turns
 * the call into a no-op or an empty result.
 */
#include "game/guide/GuideSteps.h"

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/util/ConvertUtil.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "localization/Localization.h"

namespace game::guide {

GuideCtrl* World() {
  GameBoard* board = Models().Game().gameBoard.Get();
  return board ? board->GuideCtrl.Get() : nullptr;
}

std::string Text(int32_t step) {
  const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(step);
  return row ? localization::Localization::Get(row->LanguageKey) : std::string();
}

int32_t Count(int32_t step) {
  const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(step);
  if (!row) {
    engine::Log::Error("guide row {} is missing: its count reads 0", step);
    return 0;
  }
  // ConditionPara is stored as text, so "5" becomes 5 here.
  return framework::ConvertUtil::Str2Int(row->ConditionPara);
}

void Exp(int32_t step) {
  const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(step);
  if (!row) {
    engine::Log::Error("guide row {} is missing: no experience granted", step);
    return;
  }
  Models().Player().AddExp(row->Exp);
}

void HideAll() {
  if (GuideCtrl* world = World()) {
    world->HideAllArrows();
    world->HideGuideLine();
  }
}

void Focus(engine::Transform* target, float seconds) {
  GameBoard* board = Models().Game().gameBoard.Get();
  // The target may be null, so a caller can hand over a lookup's result directly.
  if (!board || !board->CameraCtrl || !target) return;
  board->CameraCtrl->SwitchFollower(target, {0.0f, 5.0f, -2.5f}, false, seconds, 65.0f);
}

void HudCheck() {
  if (GameView* hud = Models().Game().gameView.Get()) hud->CheckGuide();
}

void RunSwitch() {
  if (GameBoard* board = Models().Game().gameBoard.Get()) board->CheckGuide(true);
}

}  // namespace game::guide
