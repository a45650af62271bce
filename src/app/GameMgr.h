#pragma once

#include "engine/assets/AssetPackage.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace orefield {

/// The entry component of the play scene, kept for the life of the application. Its creation
/// brings every service of the game up in a fixed order (the start-up chain: device interface,
/// launch counter, models, asset packages, sound, the view table, localization, the loading popup,
/// the package "GameRes", the text supplement, the configuration tables, the pools and the level).
/// It also measures how long the application has been in the foreground, reports going to the
/// background, coming back and ending to analytics, makes sure nothing of the save is lost when the
/// application is paused or quits, and lets the daily quests look for a new day once a second.
class GameMgr : public engine::Component {
 public:
  /// Where packages are read from: set to offline (the app's own files) by the chain.
  engine::AssetPlayMode PlayMode = engine::AssetPlayMode::Offline;
  /// Milliseconds in the foreground since creation or since the last pause.
  double activityTime = 0.0;
  /// Game time in seconds when the daily quests last looked for a new day.
  float updateTime = 0.0f;
  /// The start-up has been launched: a resume before that reports nothing.
  bool inited = false;

  /// The published instance; null before creation and once it is destroyed.
  static GameMgr* Instance() { return _ins.Get(); }

  /// Frame rate, the instance, the device interface and "app_start"; then the start-up chain is
  /// launched and runs on by itself (nothing awaits it; a failure ends it and is logged).
  void Awake() override;
  /// The start-up chain. An exception at any step ends it there, the loading popup staying up.
  engine::Task<> Init();
  /// The loading phase: the loading popup, the package, the text supplement, the tables, the
  /// daily login and the first tasks.
  engine::Task<> LoadingStart();
  /// Open the package from the app's own files, then its version and manifest (60 s each). A failed
  /// step writes an error line and the chain goes on.
  engine::Task<> InitOfflinePackage(engine::AssetPackage& package);
  /// The login events; there is no network login.
  void Login();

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
  static inline engine::Ref<GameMgr> _ins;

  void SaveEverything();
  /// The chain's step in progress, named in its failure report.
  const char* step_ = "";
  // The chain has finished; the frame the loading popup goes is logged once.
  bool chainDone_ = false;
  bool readyLogged_ = false;
  void LogEnd(const char* op);
  bool endLogged_ = false;
};

}  // namespace orefield
