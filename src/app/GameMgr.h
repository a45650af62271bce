#pragma once

#include "engine/scene/Component.h"

namespace orefield {

/// The entry component of the play scene, kept for the life of the application. This part of it
/// measures how long the application has been in the foreground, reports going to the background,
/// coming back and ending to analytics, makes sure nothing of the save is lost when the
/// application is paused or quits, and lets the daily quests look for a new day once a second.
class GameMgr : public engine::Component {
 public:
  /// Milliseconds in the foreground since creation or since the last pause.
  double activityTime = 0.0;
  /// Game time in seconds when the daily quests last looked for a new day.
  float updateTime = 0.0f;
  /// The start-up has been launched: a resume before that reports nothing.
  bool inited = false;

  void Update() override;
  /// Background (true): "app_end" op 2, then the ore saves and the preference store are written
  /// before this returns. Foreground (false): "app_start" op 2 and a connectivity check once a
  /// level is in play.
  void OnApplicationPause(bool paused) override;
  /// Writes the save as a pause does, before the models go, and reports "app_end" op 1.
  void OnApplicationQuit() override;
  /// Reports "app_end" op 1 when the application did not quit through the engine.
  void OnDestroy() override;

 private:
  void SaveEverything();
  void LogEnd(const char* op);
  bool endLogged_ = false;
};

}  // namespace orefield
