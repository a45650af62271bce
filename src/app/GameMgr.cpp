#include "app/GameMgr.h"

#include <cmath>
#include <string>

#include "engine/scene/Time.h"
#include "game/models/CommonModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "persistence/CustomPrefesUtil.h"
#include "platform/LogMgr.h"

namespace orefield {

void GameMgr::Update() {
  activityTime += static_cast<double>(engine::Time::deltaTime()) * 1000.0;
  const float now = engine::Time::time();
  if (now - updateTime >= 1.0f) {
    updateTime = now;
    // The first frames run before the start-up has made the models.
    if (game::Models().IsInited()) game::Models().DailyQuest().CheckRefresh();
  }
}

void GameMgr::OnApplicationPause(bool paused) {
  if (paused) {
    LogEnd("2");
    activityTime = 0.0;
    SaveEverything();
    return;
  }
  if (!inited) return;
  platform::LogMgr::Instance().AddLog("game_basic", {{"type", "app_start"}, {"op", "2"}});
  if (game::Models().IsInited() && game::Models().Game().gameBoard)
    game::Models().Common().CheckForceNet(0).Forget("connectivity check on resume");
}

void GameMgr::OnApplicationQuit() {
  SaveEverything();
  LogEnd("1");
  endLogged_ = true;
}

void GameMgr::OnDestroy() {
  if (!endLogged_) LogEnd("1");
  endLogged_ = true;
}

void GameMgr::SaveEverything() {
  // The ore saves are built and written first, so the forced store carries their flags too.
  if (game::Models().IsInited())
    game::Models().Game().FlushSavesForPauseOrQuit();
  else
    persistence::CustomPrefesUtil::ForceSave();
}

void GameMgr::LogEnd(const char* op) {
  const auto ms = static_cast<long long>(std::trunc(activityTime));
  platform::LogMgr::Instance().AddLog("game_basic",
                                      {{"type", "app_end"}, {"op", op}, {"dur", std::to_string(ms)}});
}

}  // namespace orefield
