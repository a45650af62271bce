#pragma once

#include <cstdint>
#include <memory>

#include "engine/async/Task.h"
#include "game/models/GameEnums.h"

namespace engine {
class Transform;
}

namespace game {

class GameModel;

/// The session operations: loading and starting a level, clearing it, jumping to a level,
/// pausing and resuming, the session id and the tutorial step analytics. It writes the model's
/// level fields (status, gameRoot, gameMain, the level numbers) and keeps its own flow state.
/// Main thread only; the level operations resume on later frames and re-check the model after
/// every await.
class GameSession {
 public:
  explicit GameSession(GameModel& model);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Build the level under `root` (kept from the first call) and start it. A level template that
  /// is missing or cannot be loaded fails the task: the failure reaches whoever awaits it, or is
  /// logged once when nobody does.
  engine::Task<> loadGame(engine::Transform* root);
  /// Start time, state Going, a new session id, then the screen guide and the HUD.
  engine::Task<> startGame();
  /// A new SessionId: 32 lowercase hex digits.
  void GenSessionid();
  /// Set status; Win and Lose also announce the end of the game.
  void setGameState(GameStatus state);
  /// Let go of the level: the ore saves are flushed first, then the lists are emptied.
  void clear();
  /// Tear the level down and load it again as `level`. A second jump while one runs is ignored.
  /// A failure leaves the loading popup open.
  engine::Task<> jumpLevel(int32_t level, bool reset);
  /// jumpLevel(startLevel, false).
  engine::Task<> restartGame();
  /// Pause: previous state kept, every running tween paused, GAME_PAUSE. Nothing while paused.
  void pauseGame();
  /// Back to the state before the pause, the paused tweens resumed, GAME_RESUME. Nothing unless paused.
  void resumeGame();
  /// Hand {"level": level} to the platform.
  void SetCustomData();
  void LogGuideStart(int32_t step, int32_t op);
  void LogGuideEnd(int32_t step);
  /// The application pauses or quits: the ore saves are stored now, then the preference store is
  /// written to disk, before this returns.
  void FlushSavesForPauseOrQuit();
  /// A level jump is under way.
  bool isJumpingLevel() const { return jumpingLevel_; }

 private:
  GameModel& model_;
  GameStatus pauseStatus = GameStatus::Ready;
  int64_t guideStartTime = 0;
  bool jumpingLevel_ = false;
  // Steps resumed on later frames hold this weakly: they stop when the model is gone.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace game
