// The flow of a game: loading the level template, starting it, clearing it, jumping to a level,
// pausing and resuming, the session id and the tutorial step analytics. Main thread only; the
// level operations resume on later frames and re-check the model after every await.
#include "game/models/GameSession.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "framework/json/JsonWriter.h"
#include "framework/log/Debugger.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "framework/ui/UIManager.h"
#include "game/models/CommonModel.h"
#include "game/models/GameConst.h"
#include "game/models/GameModel.h"
#include "game/screens/LoadingView.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/SaveKeys.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"

namespace game {

namespace {

int64_t NowMs() { return framework::TimeUtil::GetCurrentUTCMilliSeconds(); }

void SendEmpty(std::string_view name) {
  framework::MessageManager::Instance().SendMessage(name, engine::Ref<engine::GameObject>(), nullptr);
}

}  // namespace

GameSession::GameSession(GameModel& model) : model_(model) {}

engine::Task<> GameSession::loadGame(engine::Transform* root) {
  GameModel& m = model_;
  if (!m.gameRoot) m.gameRoot = root;
  const engine::Ref<engine::Transform> parent = root;
  const bool hadParent = root != nullptr;
  setGameState(GameStatus::Ready);
  const std::weak_ptr<const bool> alive = alive_;
  const std::string location(GameConst::GameMain);
  const engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(location);
  if (alive.expired()) co_return;
  const auto* tmpl = handle.As<engine::TemplateAsset>();
  // Without its template there is no level to play: the caller's chain stops here (no game is
  // started and a loading popup stays up).
  if (!tmpl) {
    if (handle.isFailed())
      throw std::runtime_error(
          fmt::format("loadGame: the level template '{}' could not be loaded: {}", location, handle.error()));
    throw std::runtime_error(fmt::format("loadGame: there is no level template at '{}'", location));
  }
  if (hadParent && !parent) co_return;  // the scene went while the template loaded
  engine::Scene* scene = parent ? parent->gameObject()->scene() : engine::Scene::Active();
  if (!scene) throw std::logic_error("loadGame: there is no scene to build the level in");
  engine::GameObject* level = tmpl->value().Instantiate(*scene, parent.Get());
  m.gameMain = level;
  // Activating the copy creates its level board, which rebuilds the level from the save.
  level->SetActive(true);
  level->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  level->transform()->SetLocalRotation(engine::Quaternion::Identity());
  m.gameBoard = level->GetComponent<GameBoard>();
  co_await startGame();
}

engine::Task<> GameSession::startGame() {
  model_.levelStartTime = NowMs();
  setGameState(GameStatus::Going);
  GenSessionid();
  const std::weak_ptr<const bool> alive = alive_;
  co_await framework::UIManager::Instance().LoadPopUp(screens::ViewId::GameGuide);
  if (alive.expired()) co_return;
  co_await framework::UIManager::Instance().LoadLayer(screens::ViewId::Game);
  if (alive.expired()) co_return;
  ++model_.showGameCount;
}

void GameSession::GenSessionid() {
  model_.SessionId = CommonModel::GenUUID();
  framework::Debugger::TypeLog(framework::DebuggerType::Default, "GenSessionid: " + model_.SessionId);
}

void GameSession::setGameState(GameStatus state) {
  if (model_.status == state) return;
  model_.status = state;
  if (state != GameStatus::Lose && state != GameStatus::Win) return;
  SendEmpty(framework::GameEvent::GAME_OVER);
  framework::UIManager::Instance().LoadPanel(screens::ViewId::GameOver).Forget("GameOver");
  platform::LogMgr::Instance().AddLog(
      state == GameStatus::Win ? "show_win" : "show_lose",
      platform::StringDictionary{{"level", std::to_string(model_.startLevel)},
                                 {"duration", std::to_string(NowMs() - model_.levelStartTime)}});
}

void GameSession::clear() {
  // Stored first: a save turn after the stacks are emptied would write empty lists over the level.
  GameModel& m = model_;
  m.FlushOreSaves();
  m.gameBoard = nullptr;
  m.oreItems.clear();
  m.stacks.Clear();
  m.Robots.clear();
  m.LevelOres.clear();
  m.Props.clear();
  // With no level board the worker and vehicle refreshes are skipped; a super robot leaves with its buff.
  m.buffMgr.Clear(BuffRemoveReason::Dispel);
}

engine::Task<> GameSession::jumpLevel(int32_t newLevel, bool reset) {
  // The pause panel and the HUD field can ask twice; a second jump would destroy the level the
  // first one is building.
  if (jumpingLevel_) {
    engine::Log::Warning("jumpLevel({}): a level jump is already running; this one is ignored", newLevel);
    co_return;
  }
  jumpingLevel_ = true;
  struct Running {
    GameSession* session;
    std::weak_ptr<const bool> alive;
    ~Running() {
      if (!alive.expired()) session->jumpingLevel_ = false;
    }
  } running{this, alive_};
  const std::weak_ptr<const bool> alive = alive_;
  auto& ui = framework::UIManager::Instance();

  co_await ui.LoadPopUp(screens::ViewId::Loading);
  if (alive.expired()) co_return;
  const engine::Ref<screens::LoadingView> loadingView =
      dynamic_cast<screens::LoadingView*>(ui.GetViewComp(screens::ViewId::Loading));

  GameModel& m = model_;
  m.recyclAll();
  clear();
  if (newLevel > m.level || reset) {
    persistence::CustomPrefesUtil::SaveCommonData(persistence::keys::play_level.name, newLevel);
    m.level = newLevel;
  }
  m.startLevel = newLevel;
  if (engine::GameObject* old = m.gameMain.Get()) old->scene()->Destroy(old);
  ui.CloseAllExceptLoading();

  co_await engine::Delay(1.0);
  if (alive.expired()) co_return;
  co_await loadGame(m.gameRoot.Get());
  if (alive.expired()) co_return;
  if (loadingView) loadingView->WaitClose(0.5f);
}

engine::Task<> GameSession::restartGame() { co_await jumpLevel(model_.startLevel, false); }

void GameSession::pauseGame() {
  if (model_.status == GameStatus::Pause) return;
  pauseStatus = model_.status;
  setGameState(GameStatus::Pause);
  if (auto* tweens = engine::TweenManager::Current()) tweens->PauseAll();
  SendEmpty(framework::GameEvent::GAME_PAUSE);
}

void GameSession::resumeGame() {
  if (model_.status != GameStatus::Pause) return;
  setGameState(pauseStatus);
  if (auto* tweens = engine::TweenManager::Current()) tweens->ResumeAll();
  SendEmpty(framework::GameEvent::GAME_RESUME);
}

void GameSession::SetCustomData() {
  framework::JsonWriter json;
  json.BeginObject().Key("level").Int(model_.level).EndObject();
  platform::PlatformHelper::Platform().SetCustomData(json.str());
}

void GameSession::LogGuideStart(int32_t step, int32_t op) {
  guideStartTime = NowMs();
  platform::LogMgr::Instance().AddLog(
      "guide",
      platform::StringDictionary{{"type", "guide_start"}, {"step", std::to_string(step)}, {"op", std::to_string(op)}});
}

void GameSession::LogGuideEnd(int32_t step) {
  if (guideStartTime <= 0) guideStartTime = NowMs();
  platform::LogMgr::Instance().AddLog("guide",
                                      platform::StringDictionary{{"type", "guide_end"},
                                                                 {"step", std::to_string(step)},
                                                                 {"result", "1"},
                                                                 {"dur", std::to_string(NowMs() - guideStartTime)},
                                                                 {"reason", "0"}});
}

void GameSession::FlushSavesForPauseOrQuit() {
  model_.FlushOreSaves();
  persistence::CustomPrefesUtil::ForceSave();
}

}  // namespace game
