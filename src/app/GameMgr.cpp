/*
 * Brings the game's services up as a chain of coroutines, then handles the component's frame,
 * pause and quit work. Awake launches Init, which sets up the synchronous services and awaits
 * LoadingStart, which in turn awaits InitOfflinePackage; the pools and the level follow. Update
 * and the pause handlers can run while that chain is still waiting, so they test inited,
 * chainDone_ or the models before relying on it. step_ is written along the chain so that one
 * catch in Init can name the failing step. Pause and quit share SaveEverything and LogEnd, and
 * endLogged_ stops OnDestroy from reporting the end twice.
 */
#include "app/GameMgr.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/log/Debugger.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundSwitchStore.h"
#include "framework/time/TimeUtil.h"
#include "framework/ui/UIManager.h"
#include "game/models/CommonModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/TaskModel.h"
#include "game/screens/LoadingView.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "localization/LanguagePathConfig.h"
#include "localization/LocalizationMgr.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/DataHander.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"

namespace orefield {
namespace {

// The production package id the device interface reports.
constexpr const char* kProductionPackage = "com.vornik";
constexpr const char* kPackageName = "GameRes";
// Both package steps after the opening give up after this long.
constexpr int kPackageStepTimeoutSeconds = 60;

/// The sound switches ("music_open", "sound_open") live in the encrypted save store.
class SavedSoundSwitches final : public framework::SoundSwitchStore {
 public:
  int32_t GetCommonData(std::string_view key, int32_t defaultValue) override {
    return persistence::CustomPrefesUtil::GetCommonData<int32_t>(key, defaultValue);
  }
  void SaveCommonData(std::string_view key, int32_t value) override {
    persistence::CustomPrefesUtil::SaveCommonData<int32_t>(key, value);
  }
};

void LogBasic(platform::StringDictionary params) {
  platform::LogMgr::Instance().AddLog("game_basic", std::move(params));
}

int64_t Now() { return framework::TimeUtil::GetCurrentUTCMilliSeconds(); }

// startMs must itself come from Now: a start of 1000 read back at 3500 gives "2500".
std::string Since(int64_t startMs) { return std::to_string(Now() - startMs); }

}  // namespace

void GameMgr::Awake() {
  engine::Application::SetTargetFrameRate(60);
  // Published before Init is launched, so code the chain reaches can already use Instance().
  _ins = this;
  platform::PlatformHelper::Init(kProductionPackage);
  LogBasic({{"type", "app_start"}, {"op", "1"}});
  Init().Forget("GameMgr start-up");
  // Means launched, not finished: the chain may still be waiting on its first load here.
  // chainDone_ marks the end.
  inited = true;
}

engine::Task<> GameMgr::Init() {
  // A manager destroyed while a step waits (the application quitting during loading) ends the chain there.
  const engine::Ref<GameMgr> self = this;
  PlayMode = engine::AssetPlayMode::Offline;
  const int64_t chainStart = Now();

  auto& data = persistence::DataHander::Instance();
  // Read before the counter is raised below, so 0 identifies the first launch, the one that
  // reports the registration pair.
  const int32_t launches = data.LoginCount();
  if (launches == 0) {
    LogBasic({{"type", "regist_start"}, {"retry", "0"}, {"times", "0"}, {"reason", "0"}});
    LogBasic({{"type", "regist_end"}, {"result", "1"}, {"dur", "0"}, {"reason", "0"}});
  }
  // Saturates: one more than the largest count would overflow.
  data.SetLoginCount(launches < std::numeric_limits<int32_t>::max() ? launches + 1 : launches);

  game::Models().Init();
  engine::AssetManager::Initialize();
  auto& sound = framework::SoundManager::Instance();
  // Handed over before Init, so the sound manager starts with its switches already backed by the
  // save.
  sound.SetSwitchStore(std::make_shared<SavedSoundSwitches>());
  sound.Init();
  framework::UIManager::Instance().Init(game::screens::ViewPath::viewPathDic);
  localization::LanguagePathConfig languages;
  languages.Package = kPackageName;
  localization::LocalizationMgr::Instance().Init(platform::PlatformHelper::Platform().DeviceInfo().lan, languages);
  LogBasic({{"type", "page_view"}, {"page_id", "0"}, {"from_id", "0"}, {"dur", "0"}});

  // A failing step ends the chain; its report names the step.
  try {
    co_await LoadingStart();
    // LoadingStart also returns normally when the component has gone, so its return proves
    // nothing; self is tested again after each wait before a member is touched.
    if (!self) co_return;

    // Set before the work begins, so an exception from the lookup or the wait is reported under
    // this name.
    step_ = "object pools";
    resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
    if (!pools) throw std::runtime_error("the play scene has no object pools");
    co_await pools->Init();
    if (!self) co_return;

    step_ = "level";
    engine::GameObject* gameRoot = engine::GameObject::Find("Game");
    if (!gameRoot) throw std::runtime_error("the play scene has no object \"Game\" to hold the level");
    co_await game::Models().Game().loadGame(gameRoot->transform());
    if (!self) co_return;
  } catch (const std::exception& e) {
    // step_ is a member and cannot be read once the component is destroyed, hence the "?". A
    // missing root object reads "start-up step 'level': the play scene has no object ...".
    throw std::runtime_error(fmt::format("start-up step '{}': {}", self ? self->step_ : "?", e.what()));
  }

  LogBasic({{"type", "game_enter"}, {"dur", Since(chainStart)}});
  // Once the level is in, the save goes to disk: a first launch killed before its first 60 s or
  // its first list write still leaves its save.
  persistence::CustomPrefesUtil::ForceSave();
  engine::Log::Info("start-up: the level and the HUD are in at frame {}", engine::Time::frameCount());
  // Set before the popup is asked to close, so Update is already watching when it goes.
  chainDone_ = true;
  framework::SoundManager::Instance().PlayMusic("Sounds_bgm").Forget("music Sounds_bgm");
  // The cast gives null when there is no such view or it is of another type; the close is then
  // skipped.
  if (auto* loading = dynamic_cast<game::screens::LoadingView*>(
          framework::UIManager::Instance().GetViewComp(game::screens::ViewId::Loading)))
    loading->WaitClose(0.1f);
}

engine::Task<> GameMgr::LoadingStart() {
  const engine::Ref<GameMgr> self = this;
  LogBasic({{"type", "loading_start"}, {"times", "0"}, {"retry", "0"}, {"reason", "0"}, {"step_id", "1"}});
  const int64_t loadingStart = Now();
  step_ = "loading popup";
  co_await framework::UIManager::Instance().LoadPopUp(game::screens::ViewId::Loading);
  if (!self) co_return;

  // A package already registered under this name is reused; one is created only when the lookup
  // finds none.
  engine::AssetPackage* existing = engine::AssetManager::TryGetPackage(kPackageName);
  engine::AssetPackage& package = existing ? *existing : engine::AssetManager::CreatePackage(kPackageName);
  engine::AssetManager::SetDefaultPackage(package);
  step_ = "package";
  co_await InitOfflinePackage(package);
  if (!self) co_return;

  step_ = "text supplement";
  co_await localization::LocalizationMgr::Instance().Supplement();
  if (!self) co_return;
  step_ = "configuration tables";
  co_await config::ConfigManager::Instance().Init();
  if (!self) co_return;
  step_ = "daily login and first tasks";

  game::Models().DailyQuest().DoTask(static_cast<int32_t>(game::DailyQuestType::DailyLoginQuest), 1);
  game::Models().Task().CheckTask();
  Login();
  // Reached only when every step above returned without throwing, so a failed or abandoned load
  // leaves a "loading_start" with no matching end.
  LogBasic({{"type", "loading_end"}, {"reason", "0"}, {"result", "1"}, {"dur", Since(loadingStart)}, {"step_id", "1"}});
}

// Needs no self test after its waits: from there on it uses only locals and the package, which
// must outlive the coroutine.
engine::Task<> GameMgr::InitOfflinePackage(engine::AssetPackage& package) {
  const int64_t updateStart = Now();
  LogBasic({{"type", "update_start"}, {"op", "0"}, {"retry", "0"}, {"size", "0"}, {"times", "0"}, {"reason", "0"}});
  engine::OfflinePlayModeParameters parameters;  // the package folder of the app's own files
  // Must be in place before the parameters are moved into InitializeAsync.
  parameters.bundleOpenService = std::make_shared<resources::FileOffsetDecryption>();

  const engine::PackageOperationResult opened = co_await package.InitializeAsync(std::move(parameters));
  if (opened.succeeded)
    framework::Debugger::Log("资源包初始化成功！");
  else
    engine::Log::Error("资源包初始化失败：{}", opened.error);

  // Neither answer stops the chain: the package's own files are what it plays with.
  const engine::PackageVersionResult version =
      co_await package.RequestPackageVersionAsync(true, kPackageStepTimeoutSeconds);
  if (!version.succeeded) engine::Log::Error("The package version request failed: {}", version.error);
  const engine::PackageOperationResult updated =
      co_await package.UpdatePackageManifestAsync(version.version, kPackageStepTimeoutSeconds);
  if (!updated.succeeded) engine::Log::Error("The package manifest update failed: {}", updated.error);

  LogBasic({{"type", "update_end"}, {"result", "1"}, {"size", "0"}, {"reason", "0"}, {"dur", Since(updateStart)}});
}

void GameMgr::Login() {
  LogBasic({{"type", "login_start"}, {"retry", "0"}, {"times", "0"}, {"reason", "0"}});
  LogBasic({{"type", "login_end"}, {"result", "1"}, {"dur", "0"}, {"reason", "0"}});
}

void GameMgr::Update() {
  // deltaTime is in seconds, so a frame of 0.02 s adds 20. Fractions are kept and dropped only
  // when LogEnd reports.
  activityTime += static_cast<double>(engine::Time::deltaTime()) * 1000.0;
  // chainDone_ is needed because the popup is also not showing before it has first loaded;
  // readyLogged_ makes this happen once.
  if (chainDone_ && !readyLogged_ && !framework::UIManager::Instance().IsShowing(game::screens::ViewId::Loading)) {
    readyLogged_ = true;
    engine::Log::Info("start-up: the loading popup closed at frame {}; the game is playable",
                      engine::Time::frameCount());
  }
  const float now = engine::Time::time();
  // The next second counts from this frame, with no catching up: after a check at 10.0, a frame at
  // 11.02 checks again and the next is due from 12.02. A five-second stall gives one check, not
  // five.
  if (now - updateTime >= 1.0f) {
    updateTime = now;
    // The first frames run before the start-up has made the models.
    if (game::Models().IsInited()) game::Models().DailyQuest().CheckRefresh();
  }
}

void GameMgr::OnApplicationPause(bool paused) {
  if (paused) {
    // Must come before the reset, since LogEnd reads activityTime; the next stretch in the
    // foreground then counts from zero.
    LogEnd("2");
    activityTime = 0.0;
    SaveEverything();
    return;
  }
  if (!inited) return;
  platform::LogMgr::Instance().AddLog("game_basic", {{"type", "app_start"}, {"op", "2"}});
  // The order matters: the game model is asked for its board only once the models exist, and the
  // board is null until a level is in play.
  if (game::Models().IsInited() && game::Models().Game().gameBoard)
    game::Models().Common().CheckForceNet(0).Forget("connectivity check on resume");
}

void GameMgr::OnApplicationQuit() {
  SaveEverything();
  LogEnd("1");
  endLogged_ = true;
}

void GameMgr::OnDestroy() {
  // After a normal quit the flag is already set, so this reports only a destruction that
  // OnApplicationQuit did not precede.
  if (!endLogged_) LogEnd("1");
  endLogged_ = true;
}

// A pause or quit can arrive before Init has made the models; there are then no ore saves to build
// and only the preference store is written.
void GameMgr::SaveEverything() {
  // The ore saves are built and written first, so the forced store carries their flags too.
  if (game::Models().IsInited())
    game::Models().Game().FlushSavesForPauseOrQuit();
  else
    persistence::CustomPrefesUtil::ForceSave();
}

void GameMgr::LogEnd(const char* op) {
  // Whole milliseconds, cut rather than rounded: 1234.9 is reported as "1234".
  const auto ms = static_cast<long long>(std::trunc(activityTime));
  platform::LogMgr::Instance().AddLog("game_basic", {{"type", "app_end"}, {"op", op}, {"dur", std::to_string(ms)}});
}

}  // namespace orefield
