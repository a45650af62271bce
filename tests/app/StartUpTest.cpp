/*
 * Drives the game's start-up chain from scene creation to the playable level and checks what it
 * logs, shows and leaves behind. A test first swaps packages, resources or the package source if
 * it needs to, then Launch builds the play scene, which starts the chain. Each later frame steps
 * the engine, collects the new analytics lines and only then moves the clock, so event times and
 * logged durations compare exactly. Arrangements must precede Launch, because the chain has
 * already reached the package opening when it returns. A parameterized suite at the end makes one
 * step fail at a time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/screens/LoadingView.h"
#include "game/world/GameBoard.h"
#include "localization/UILocalize.h"
#include "persistence/DataHander.h"
#include "persistence/crypto/MD5Utils.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlatformHelper.h"
#include "platform/PlatformMsg.h"
#include "platform/android/AndroidSplashController.h"
#include "platform/android/NativeMessageQueue.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/support/LoopbackHttpServer.h"
#include "resources/ObjectPoolMgr.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "support/framework/ScreenHarness.h"

namespace orefield::test {
namespace {

namespace fs = std::filesystem;
using game::Models;

/// One analytics event as the host received it, with the wall-clock time it arrived at.
struct Event {
  std::string category;
  nlohmann::ordered_json params;  // keys in the order they were written
  // Stamped from the test clock when the line is read, not taken from the log. Read runs after a
  // frame and before the clock moves, so the stamp equals the time that held while the event was
  // logged.
  int64_t atMs = 0;
  // An absent key yields an empty string, so callers can compare without testing for the key. A
  // value that is present but not a string would throw.
  std::string type() const { return params.value("type", ""); }
  std::string dur() const { return params.value("dur", ""); }
};

// The chain's own "game_basic" events; the screen manager's page views carry other page ids.
const char* const kChainTypes[] = {"app_start",     "regist_start", "regist_end", "page_view",
                                   "loading_start", "update_start", "update_end", "login_start",
                                   "login_end",     "loading_end",  "game_enter"};

/// A fresh save folder, the screen canvas and a wall clock that moves 5 ms per frame, the game's
/// services prepared as the game does, and every analytics event read back from the desktop log.
/// Assets are the shipped ones (the build's package) unless a test points elsewhere.
class StartUpTest : public ::testing::Test {
 public:
  StartUpTest() {
    // The process id separates test programs running side by side, and the counter separates
    // fixtures within one program. Leftovers under the same name are removed before the folder is
    // made.
    base_ = fs::temp_directory_path() /
            ("orefield-startup-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(base_);
    fs::create_directories(base_ / "save");
    // The engine and the harness already exist here, since members are initialised before the
    // constructor body. The path is in place before SetUp prepares the services.
    engine::Application::SetPersistentDataPath((base_ / "save").string());
  }
  ~StartUpTest() override {
    engine::Application::SetPersistentDataPath("");
    std::error_code ec;
    // The error_code overload does not throw for file system errors; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(base_, ec);
  }

  void SetUp() override {
    // A failed ASSERT here makes gtest skip the test body, so no test runs on half-prepared
    // services.
    ASSERT_TRUE(PrepareServices(CommandLine{}));
    ASSERT_TRUE(platform::AnalyticsLog::Enable((base_ / "analytics.log").string()));
    engine::AssetPaths::SetRoot({});
    engine::Resources::SetFolder(engine::AssetPaths::ResourcesFolder());
  }
  // Undoes process-wide state that would otherwise reach the next test. gtest calls it even after
  // a fatal failure in SetUp or in the body, so the package may not exist yet and the models may
  // not be initialised; both are checked first.
  void TearDown() override {
    if (auto* package = engine::AssetManager::TryGetPackage("GameRes")) package->SetSource(nullptr);
    engine::Resources::SetFolder(engine::AssetPaths::ResourcesFolder());
    if (Models().IsInited()) Models().Reset();
    platform::AnalyticsLog::Disable();
    platform::PlatformHelper::SetPlatform(nullptr);
    // The tables live in a singleton that outlives the fixture. Rows left here could satisfy a
    // later test's check that its own launch filled MainTaskConfig.
    auto& tables = config::ConfigManager::Instance();
    tables.AccountLevelConfig.clear();
    tables.MainTaskConfig.clear();
    tables.DailyQuestConfigItems.clear();
    engine::AssetPaths::SetRoot({});
  }

  /// Play the packages from this folder (holding "GameRes"); the built-in resources stay shipped.
  void UsePackagesIn(const fs::path& root) { engine::AssetPaths::SetRoot(root); }

  /// The shipped play scene, without the canvas and the event system the harness has made already
  /// (and without "Game" when told); creating the manager starts the chain.
  void Launch(bool withGameObject = true) {
    // The scene is edited as plain JSON and then dumped and parsed again as an engine template, so
    // the shipped file itself stays untouched.
    auto scene = nlohmann::json::parse(ReadFile(SourcePath("assets/Resources/Scenes/PlayScene.template.json")));
    auto& roots = scene["children"];
    // remove_if moves the kept roots forward without changing their order, and erase cuts the
    // tail. The order matters because GameMgr has to be created after the objects it looks for.
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](const nlohmann::json& n) {
                                 const std::string name = n["name"];
                                 return name == "UI" || name == "EventSystem" || (!withGameObject && name == "Game");
                               }),
                roots.end());
    sceneRoots = CreatePlayScene(te.scene(), engine::Template::Parse(scene.dump(), "PlayScene"));
    // Fetched after the scene is built, since the manager is one of the scene's own objects.
    mgr = GameMgr::Instance();
    // Collects the events logged during creation while the clock still shows the launch time T.
    // The first frame also runs at T and moves the clock afterwards, so an event from the third
    // frame is stamped T + 10 ms.
    Read();
  }
  /// Take the play scene away again (before a later launch).
  void DestroyScene() {
    for (engine::GameObject* root : sceneRoots) te.scene().Destroy(root);
    sceneRoots.clear();
  }

  /// A copy of the shipped package whose manifest no longer lists the location; played from now on.
  void UsePackageWithout(const std::string& location) {
    const fs::path packages = base_ / "packages";
    fs::create_directories(packages / "GameRes");
    // Copying onto an existing directory merges the contents into it, so the files land directly
    // in GameRes rather than in a nested folder.
    fs::copy(engine::AssetPaths::PackageFolder("GameRes"), packages / "GameRes", fs::copy_options::recursive);
    const fs::path manifestPath = packages / "GameRes" / "GameRes.manifest.json";
    auto manifest = nlohmann::json::parse(ReadFile(manifestPath));
    auto& assets = manifest["assets"];
    // Only the manifest entry goes; the asset's files stay in the copy. The package therefore
    // still opens normally, and the failure appears when something asks for this location.
    assets.erase(std::remove_if(assets.begin(), assets.end(),
                                [&](const nlohmann::json& a) { return a["location"] == location; }),
                 assets.end());
    WriteFile(manifestPath, manifest.dump());
    UsePackagesIn(packages);
  }
  /// A package of the shipped tables with one of them cut short; played from now on.
  void UseConfigWithBroken(const std::string& table) {
    ownPackage = std::make_unique<TestPackage>();
    for (const auto& file : fs::directory_iterator(fs::path(OREFIELD_ASSETS_SOURCE_DIR) / "Config")) {
      const std::string stem = file.path().stem().string();
      // With table "OreConfig", OreConfig.json becomes the asset Config_OreConfig holding an array
      // that breaks off after its first key, which no JSON parser accepts. The other tables keep
      // their shipped text. A name that matches no file would leave the whole set intact.
      ownPackage->AddText("config", "Config_" + stem, stem == table ? "[{\"Id\": " : ReadFile(file.path()));
    }
    ownPackage->Write();
    // The asset root is the folder that contains GameRes, not GameRes itself, hence the parent
    // path.
    UsePackagesIn(ownPackage->folder().parent_path());
  }
  /// A package holding only a text table of this content; played from now on.
  void UseTextTable(const std::string& text) {
    ownPackage = std::make_unique<TestPackage>();
    ownPackage->AddText("config", "Config_LanguageConfig", text);
    ownPackage->Write();
    UsePackagesIn(ownPackage->folder().parent_path());
  }
  /// A copy of the shipped built-in resources without one file; read from now on.
  void UseResourcesWithout(const std::string& file) {
    const fs::path folder = base_ / "resources";
    fs::copy(engine::AssetPaths::ResourcesFolder(), folder, fs::copy_options::recursive);
    // The path is relative to the resources folder. Removing a file that does not exist is not an
    // error, so a misspelt name would silently leave the copy complete.
    fs::remove(folder / file);
    engine::Resources::SetFolder(folder);
  }

  /// Frames until the condition holds; package loads run on worker threads, so real time passes too.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 20.0) {
    // The deadline runs on the real steady clock, so moving the test clock forward by a minute
    // does not use it up.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) Frame();
    // Evaluated again after the loop, so a condition met in the last frame before the deadline
    // still counts. The condition can therefore run more than once between two frames and has to
    // tolerate that.
    return done();
  }
  // Game time and the wall clock advance at different rates. Sixty frames are one second for
  // in-game timers, yet at 5 ms per frame only 300 ms for logged durations and time-outs.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  bool Logged(const std::string& type) const {
    return std::any_of(events.begin(), events.end(),
                       [&](const Event& e) { return e.category == "game_basic" && e.type() == type; });
  }
  // Returns the first match in log order. The reference points into events, which may reallocate
  // when the next frame reads new lines, so use it before running more frames.
  const Event& Get(const std::string& type) const {
    auto it = std::find_if(events.begin(), events.end(),
                           [&](const Event& e) { return e.category == "game_basic" && e.type() == type; });
    // The exception fails the test with the missing type in its message, where dereferencing the
    // end iterator would be undefined.
    if (it == events.end()) throw std::runtime_error("no event " + type);
    return *it;
  }
  // Keeps the log order and any duplicates, so a step that reports twice shows up as an extra
  // entry when the sequence is compared.
  std::vector<std::string> ChainEvents() const {
    std::vector<std::string> out;
    for (const Event& e : events) {
      if (e.category != "game_basic") continue;
      if (std::find(std::begin(kChainTypes), std::end(kChainTypes), e.type()) == std::end(kChainTypes)) continue;
      // page_view is the one type shared with the screen manager; the chain's own view is
      // recognised by page id "0".
      if (e.type() == "page_view" && e.params.value("page_id", "") != "0") continue;
      out.push_back(e.type());
    }
    return out;
  }
  /// Error lines that start with the text.
  size_t ErrorsStartingWith(const std::string& text) const {
    auto errors = te.Errors();
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test
    // without scanning the rest of the line.
    return static_cast<size_t>(
        std::count_if(errors.begin(), errors.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; }));
  }
  // The chain's failure is observed through the error log: a report starting with this task name
  // means that it stopped. The waits test this next to "game_enter", so a broken chain ends them
  // at once instead of using up the real-time limit.
  bool ChainFailed() const { return ErrorsStartingWith("Task 'GameMgr start-up' failed") > 0; }
  /// The chain's failure report names the text.
  bool FailureNames(const std::string& text) const {
    for (const auto& l : te.Errors())
      if (l.rfind("Task 'GameMgr start-up' failed", 0) == 0 && l.find(text) != std::string::npos) return true;
    return false;
  }
  bool LoadingShown() { return h.manager().GetViewComp("Loading") != nullptr; }

  // Declared before the harness because the harness is built from it. Members are destroyed in
  // reverse order, so the engine also outlives the harness.
  TestEngine te;
  ScreenHarness h{te};
  GameMgr* mgr = nullptr;
  std::vector<engine::GameObject*> sceneRoots;
  std::unique_ptr<TestPackage> ownPackage;
  /// A package source whose version request or manifest update never answers, when a test holds one.
  std::shared_ptr<HeldPackageSource> held;
  std::vector<Event> events;
  fs::path base_;

 private:
  void Frame() {
    // The order is what makes durations exact: the engine runs, its events are stamped with the
    // time they were logged at, and then the clock moves. Advancing before the read would stamp
    // each event 5 ms late.
    te.Frames(1);
    Read();
    h.clock().Advance(5);
    // Gives the loader threads real time to finish; otherwise the loop could burn through many
    // frames while a load is still pending.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  void Read() {
    // Opens the log afresh on each call and skips the lines already taken, so no file handle or
    // position is kept between frames.
    std::ifstream in(base_ / "analytics.log");
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
      if (n++ < read_) continue;
      // A line has three tab-separated fields: one that is ignored, the category and the JSON
      // parameters. Searching for just the first two tabs leaves the rest of the line whole for
      // the parser.
      auto tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      events.push_back({line.substr(tab1 + 1, tab2 - tab1 - 1), nlohmann::ordered_json::parse(line.substr(tab2 + 1)),
                        h.clock().UnixMilliseconds()});
    }
    read_ = n;
  }
  // Number of log lines already consumed. It is not reset when a test clears events, so lines of
  // an earlier launch do not come back.
  size_t read_ = 0;
  static inline int counter_ = 0;
};

// The same names as the filter list above, but here the order is the expectation. A launch that
// does not register a player lacks the entries at index 1 and 2.
const std::vector<std::string> kFirstLaunch = {"app_start",     "regist_start", "regist_end", "page_view",
                                               "loading_start", "update_start", "update_end", "login_start",
                                               "login_end",     "loading_end",  "game_enter"};

TEST_F(StartUpTest, LocalizedTextsReachTheWorldsLabels) {
  engine::GameObject* go = te.scene().CreateGameObject("Board");
  auto* label = go->AddComponent<engine::TextMesh>();
  go->AddComponent<localization::UILocalize>()->SetValue("Iron");
  EXPECT_EQ(label->text(), "Iron");
}

TEST_F(StartUpTest, LetterKeysSteerTheStickOnlyOutsideTestBuilds) {
  // In a test build W, A, S and D stay development keys of the level board.
  EXPECT_EQ(engine::Joystick::letterKeysDrive(), !build::kTestBuild);
  EXPECT_TRUE(build::kTestBuild) << "the tests are built with the test setting";
}

TEST_F(StartUpTest, LaunchesLogTheChainInOrderAndCountTheLaunch) {
  struct Case {
    int32_t savedCount;
    bool registers;
    int32_t countAfter;  // the largest count saturates
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The four launches share one fixture and save folder: 0 becomes 1 and registers, 1 becomes 2, 6
  // becomes 7, and the maximum stays as it is because adding one would overflow int32_t.
  for (const Case c : {Case{0, true, 1}, Case{1, false, 2}, Case{6, false, 7}, Case{kMax, false, kMax}}) {
    SCOPED_TRACE(c.savedCount);
    if (c.savedCount > 0) {
      // A later launch over the same save: the previous scene and models go first.
      DestroyScene();
      h.manager().CloseAllExceptLoading();
      h.manager().CloseView("Loading");
      // These frames let the closing and destroying finish and also read whatever they log, so
      // that the clear below discards it before the next launch.
      Frames(2);
      Models().Reset();
      events.clear();
    }
    // Set before Launch, because the count is read and raised while the scene is being created;
    // the check right after Launch already sees the new value.
    persistence::DataHander::Instance().SetLoginCount(c.savedCount);
    Launch();
    EXPECT_TRUE(mgr->inited);
    // The creation runs the chain up to the package opening: the built-in loading popup is up.
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(Logged("update_start"));
    EXPECT_FALSE(Logged("update_end"));
    EXPECT_EQ(GameMgr::Instance(), mgr);
    // The first launch counts itself before the models exist.
    EXPECT_EQ(persistence::DataHander::Instance().LoginCount(), c.countAfter);
    ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
    std::vector<std::string> want = kFirstLaunch;
    // Erases the half-open range from index 1 to 3, which is regist_start and regist_end, and
    // leaves nine events.
    if (!c.registers) want.erase(want.begin() + 1, want.begin() + 3);
    EXPECT_EQ(ChainEvents(), want);
    // An ordered_json object compares as a sequence of pairs, so this checks the key order as well
    // as the values.
    EXPECT_EQ(Get("app_start").params, nlohmann::ordered_json({{"type", "app_start"}, {"op", "1"}}));
  }
}

TEST_F(StartUpTest, EachDurationSpansItsOwnSteps) {
  Launch();
  ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
  ASSERT_TRUE(Logged("game_enter"));
  struct Span {
    const char* event;
    const char* from;  // the event logged at the instant the span starts
  };
  for (const Span s :
       {Span{"update_end", "update_start"}, Span{"loading_end", "loading_start"}, Span{"game_enter", "app_start"}}) {
    SCOPED_TRACE(s.event);
    const int64_t dur = std::stoll(Get(s.event).dur());
    EXPECT_GT(dur, 0) << "the span covers steps that wait for later frames";
    // The logged duration must equal the distance between the two stamps. If update_end comes 40
    // frames after update_start, both sides are 200.
    EXPECT_EQ(dur, Get(s.event).atMs - Get(s.from).atMs);
  }
  // Registration and login each start and end without a frame in between, so the clock has not
  // moved and the duration is exactly zero.
  EXPECT_EQ(Get("regist_end").dur(), "0");
  EXPECT_EQ(Get("login_end").dur(), "0");
  EXPECT_EQ(
      Get("update_end").params,
      nlohmann::ordered_json(
          {{"type", "update_end"}, {"result", "1"}, {"size", "0"}, {"reason", "0"}, {"dur", Get("update_end").dur()}}));
}

TEST_F(StartUpTest, EveryChainEventCarriesItsKeysInOrderWithTheirFixedValues) {
  Launch();
  ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
  // "*" stands for a measured duration.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"regist_start", R"({"type":"regist_start","retry":"0","times":"0","reason":"0"})"},
      {"regist_end", R"({"type":"regist_end","result":"1","dur":"0","reason":"0"})"},
      {"page_view", R"({"type":"page_view","page_id":"0","from_id":"0","dur":"0"})"},
      {"loading_start", R"({"type":"loading_start","times":"0","retry":"0","reason":"0","step_id":"1"})"},
      {"update_start", R"({"type":"update_start","op":"0","retry":"0","size":"0","times":"0","reason":"0"})"},
      {"update_end", R"({"type":"update_end","result":"1","size":"0","reason":"0","dur":"*"})"},
      {"login_start", R"({"type":"login_start","retry":"0","times":"0","reason":"0"})"},
      {"login_end", R"({"type":"login_end","result":"1","dur":"0","reason":"0"})"},
      {"loading_end", R"({"type":"loading_end","reason":"0","result":"1","dur":"*","step_id":"1"})"},
      {"game_enter", R"({"type":"game_enter","dur":"*"})"},
  };
  for (const auto& [type, json] : want) {
    SCOPED_TRACE(type);
    // A copy, so the parameters stay valid independently of the events vector.
    nlohmann::ordered_json got = Get(type).params;
    auto expected = nlohmann::ordered_json::parse(json);
    if (expected.value("dur", "") == "*") {
      const std::string dur = got.value("dur", "");
      EXPECT_TRUE(!dur.empty() && std::all_of(dur.begin(), dur.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
          << dur;
      // Once the measured duration is known to be all digits, it is copied into the expectation.
      // The dumps can then be compared as text, which also covers key order and rejects additional
      // keys.
      expected["dur"] = dur;
    }
    EXPECT_EQ(got.dump(), expected.dump());
  }
}

TEST_F(StartUpTest, AFailedPackageOpeningIsLoggedAndTheChainGoesOn) {
  fs::create_directories(base_ / "packages" / "GameRes");  // a package folder without its files
  UsePackagesIn(base_ / "packages");
  Launch();
  // Waits for update_end rather than game_enter, because an empty package has no tables and the
  // chain cannot get as far as the level.
  ASSERT_TRUE(RunUntil([&] { return Logged("update_end"); }));
  EXPECT_EQ(ErrorsStartingWith("资源包初始化失败："), 1u);
  const auto errors = te.Errors();
  auto line = std::find_if(errors.begin(), errors.end(),
                           [](const std::string& l) { return l.rfind("资源包初始化失败：", 0) == 0; });
  // Fatal on purpose: the next line dereferences the iterator, which must not be the end.
  ASSERT_NE(line, errors.end());
  EXPECT_GT(line->size(), std::string("资源包初始化失败：").size()) << "the error text follows";
  // The result stays "1" even though the opening failed; the failure shows in the error line
  // alone.
  EXPECT_EQ(Get("update_end").params.value("result", ""), "1");
}

TEST_F(StartUpTest, ATableThatCannotBeReadEndsTheChainWithTheLoadingPopupUp) {
  UseConfigWithBroken("OreConfig");
  Launch();
  ASSERT_TRUE(RunUntil([&] { return ChainFailed(); }));
  Frames(120);  // two more seconds: nothing else follows
  const auto errors = te.Errors();
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [](const std::string& l) { return l.find("Config_OreConfig") != std::string::npos; }));
  EXPECT_TRUE(Logged("update_end"));
  EXPECT_FALSE(Logged("loading_end"));
  EXPECT_FALSE(Logged("game_enter"));
  EXPECT_TRUE(LoadingShown());
  EXPECT_FALSE(h.manager().IsShowing("Game"));
}

TEST_F(StartUpTest, WithoutTheLevelParentTheChainEndsBeforeTheLevel) {
  Launch(/*withGameObject=*/false);
  ASSERT_TRUE(RunUntil([&] { return ChainFailed(); }));
  Frames(60);
  // loading_end is logged before the level step, so it is present although the level never comes
  // in. This separates the case from a broken table, where loading_end is missing.
  EXPECT_TRUE(Logged("loading_end"));
  EXPECT_FALSE(Logged("game_enter"));
  EXPECT_EQ(ErrorsStartingWith("Task 'GameMgr start-up' failed"), 1u);
  // The quotes are part of the searched text, so the report must name the object itself and not
  // merely contain the letters of GameMgr.
  EXPECT_TRUE(FailureNames("\"Game\""));
  EXPECT_FALSE(Models().Game().gameMain);
  EXPECT_FALSE(h.manager().IsShowing("GameGuide"));
  EXPECT_TRUE(LoadingShown());
}

TEST_F(StartUpTest, WithoutTheLevelTemplateTheChainEndsWithTheLoadingPopupUp) {
  UsePackageWithout("Game_GameMain");
  Launch();
  ASSERT_TRUE(RunUntil([&] { return ChainFailed(); }));
  Frames(60);
  EXPECT_TRUE(FailureNames("Game_GameMain"));
  EXPECT_TRUE(Logged("loading_end"));
  EXPECT_FALSE(Logged("game_enter"));
  EXPECT_FALSE(h.manager().IsShowing("Game"));
  EXPECT_TRUE(LoadingShown());
}

TEST_F(StartUpTest, AFirstLaunchHasItsSaveOnDiskOnceTheLevelIsIn) {
  Launch();
  ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
  ASSERT_TRUE(Logged("game_enter"));
  // What a new run would load if this one were killed now.
  engine::Preferences disk((base_ / "save" / std::string(engine::Preferences::kFileName)).string());
  ASSERT_TRUE(disk.Load());
  // Entries are stored under the MD5 of their name, so the lookup has to hash "login_count" in the
  // same way.
  EXPECT_NE(disk.GetString(persistence::crypto::MD5Utils::Md5Encript("login_count"), ""), "");
}

TEST_F(StartUpTest, ANullCellOfTheTextTableDoesNotStopTheStartUp) {
  const fs::path resources = base_ / "Resources";
  fs::copy(engine::AssetPaths::ResourcesFolder(), resources, fs::copy_options::recursive);
  const fs::path table = resources / "Config" / "LanguageConfig.json";
  auto rows = nlohmann::ordered_json::parse(ReadFile(table));
  ASSERT_FALSE(rows.empty());
  // Covers two shapes of a missing text in one row: a key whose value is null and a key that is
  // absent altogether.
  rows[0]["English"] = nullptr;
  rows[0].erase("Hindi");
  WriteFile(table, rows.dump());
  engine::Resources::SetFolder(resources);
  Launch();
  ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
  EXPECT_TRUE(Logged("game_enter"));
  EXPECT_FALSE(ChainFailed());
}

TEST_F(StartUpTest, TheShippedGameStartsIntoTheHud) {
  Launch();
  ASSERT_TRUE(RunUntil([&] { return Logged("game_enter") || ChainFailed(); }));
  ASSERT_TRUE(Logged("game_enter"));
  EXPECT_TRUE(LoadingShown()) << "the popup closes a moment after the level is in";
  Frames(12);  // 0.2 s of game time
  EXPECT_FALSE(h.manager().IsShowing("Loading"));
  // The cast gives null if the view is absent or of another class, so the check below covers both.
  auto* hud = dynamic_cast<game::GameView*>(h.manager().GetViewComp("Game"));
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(Models().Game().gameView.Get(), hud);
  EXPECT_TRUE(Models().Game().gameBoard);
  EXPECT_EQ(Models().Game().status, game::GameStatus::Going);
  EXPECT_TRUE(h.manager().IsShowing("GameGuide"));
  EXPECT_GT(config::ConfigManager::Instance().MainTaskConfig.size(), 0u);
  // The streamed text is evaluated only when the expectation fails, and then the list has at least
  // one entry, so front() is not called on an empty list.
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

TEST_F(StartUpTest, TheShippedPlaySceneHoldsEveryObjectTheGameLooksFor) {
  auto play = engine::Resources::LoadTemplate(kPlaySceneResource);
  ASSERT_TRUE(play);
  std::vector<std::string> names;
  // Builds the complete template, unlike Launch, which drops "UI" and "EventSystem". The harness's
  // own objects of those names stay in the scene beside the new ones, which is why the lookups
  // below need extra care.
  for (engine::GameObject* root : CreatePlayScene(te.scene(), play->value())) names.push_back(root->name());
  EXPECT_EQ(names, (std::vector<std::string>{"UI", "EventSystem", "Game", "AudioSource", "ObjectPoolMgr", "StartUp",
                                             "PlatformMsg", "AndroidSplash", "GameMgr"}))
      << "GameMgr comes last: its creation finds the rest in place";
  engine::GameObject* ui = nullptr;
  // The name alone is ambiguous, so the wanted root must also carry a Canvas and have exactly
  // three children.
  for (engine::Transform* root : te.scene().roots())
    if (root->gameObject()->name() == "UI" && root->gameObject()->GetComponent<engine::Canvas>() &&
        root->childCount() == 3)
      ui = root->gameObject();
  ASSERT_NE(ui, nullptr);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* layer = ui->transform()->GetChild(i)->gameObject();
    EXPECT_EQ(layer->name(), (std::vector<std::string>{"Layer", "Panel", "PopUp"})[static_cast<size_t>(i)]);
    EXPECT_EQ(layer->layer(), engine::LayerMask::NameToLayer("UI"));
  }
  // Keeps overwriting the result instead of stopping at the first match, so of two roots with the
  // same name the later one wins. The name must exist, since callers dereference the result
  // directly.
  auto root = [&](const std::string& name) {
    engine::GameObject* found = nullptr;
    for (engine::Transform* t : te.scene().roots())
      if (t->gameObject()->name() == name) found = t->gameObject();  // the scene's own, made last
    return found;
  };
  EXPECT_NE(root("EventSystem")->GetComponent<engine::EventSystem>(), nullptr);
  EXPECT_NE(root("AudioSource")->GetComponent<engine::AudioSource>(), nullptr);
  // The singleton must resolve to the component in this scene; the checks for PlatformMsg and
  // GameMgr below follow the same pattern.
  EXPECT_EQ(resources::ObjectPoolMgr::Instance(), root("ObjectPoolMgr")->GetComponent<resources::ObjectPoolMgr>());
  engine::GameObject* previews = root("StartUp");
  EXPECT_EQ(previews->layer(), kPreviewLayer);
  EXPECT_EQ(engine::LayerMask::LayerToName(kPreviewLayer), "Preview");
  EXPECT_TRUE(previews->GetComponentsInChildren<engine::Collider>(true).empty());
  EXPECT_TRUE(previews->GetComponentsInChildren<engine::Rigidbody>(true).empty());
  EXPECT_EQ(platform::PlatformMsg::Instance().Get(), root("PlatformMsg")->GetComponent<platform::PlatformMsg>());
  EXPECT_NE(root("PlatformMsg")->GetComponent<platform::android::NativeMessagePump>(), nullptr);
  EXPECT_NE(root("AndroidSplash")->GetComponent<platform::android::AndroidSplashController>(), nullptr);
  EXPECT_EQ(GameMgr::Instance(), root("GameMgr")->GetComponent<GameMgr>());
  // This test does not go through Launch, so the events logged during creation are first read by
  // this frame.
  Frames(1);
  EXPECT_TRUE(Logged("update_start")) << "the chain began with the scene";
}

/// Put into the loading popup's template: its creation runs inside the chain's synchronous prefix.
class InitedProbe : public engine::Component {
 public:
  // Static because the engine creates the component from the template and the test has no pointer
  // to the instance. It survives between tests and has to be cleared before use.
  static inline std::vector<int> seen;  // 1 inited, 0 not yet, -1 no manager
  void Awake() override { seen.push_back(GameMgr::Instance() ? (GameMgr::Instance()->inited ? 1 : 0) : -1); }
};

TEST_F(StartUpTest, InitedTurnsTrueOnlyOnceTheCreationHookHasLaunchedTheChain) {
  // The registration comes before the launch because the template refers to the component by this
  // name alone.
  engine::ComponentRegistry::Register<InitedProbe>("InitedProbe");
  InitedProbe::seen.clear();
  const fs::path folder = base_ / "resources";
  fs::copy(engine::AssetPaths::ResourcesFolder(), folder, fs::copy_options::recursive);
  const fs::path loading = folder / "Loading" / "LoadingView.template.json";
  auto popup = nlohmann::json::parse(ReadFile(loading));
  // The inner braces form a key and value pair and the outer ones the object around it. A single
  // pair of braces would append an array of two strings instead.
  popup["components"].push_back({{"type", "InitedProbe"}});
  WriteFile(loading, popup.dump());
  engine::Resources::SetFolder(folder);
  Launch();
  // Comparing with the whole list {0} checks three things at once: the popup was created exactly
  // once, the manager could already be found, and inited was still false.
  EXPECT_EQ(InitedProbe::seen, std::vector<int>{0}) << "the popup opens inside the creation hook, before inited";
  EXPECT_TRUE(mgr->inited);
}

/// A backend on a loopback port that answers every connectivity check.
class StartUpWithBackendTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    auto& config = platform::Network::NetworkConfigLoader::Instance();
    // Both domains lead to the same local server, so a request is recorded whichever of the two
    // the game picks. The server is a fixture member and is therefore constructed before SetUp
    // asks for its address.
    config.SetDevSerDomain(server.root());
    config.SetProServerDomain(server.root());
  }
  void TearDown() override {
    auto& config = platform::Network::NetworkConfigLoader::Instance();
    // The loader is a singleton, so the addresses are cleared before the server goes away with the
    // fixture.
    config.SetDevSerDomain("");
    config.SetProServerDomain("");
    StartUpTest::TearDown();
  }
  platform::testing::LoopbackHttpServer server{[](const auto&) {
    return platform::testing::LoopbackHttpServer::Reply{200, "OK", "{}"};
  }};
};

TEST_F(StartUpWithBackendTest, NoRequestGoesOutWhileTheLoadingPopupIsUp) {
  Launch();
  // The frame limit keeps a popup that stays open from looping forever; the assertion after the
  // loop then reports it.
  for (int frame = 1; LoadingShown() && frame < 3000; ++frame) {
    Frames(1);
    // Checked after each frame, so the message names the first frame in which a request arrived.
    ASSERT_TRUE(server.received().empty()) << "a request during loading, frame " << frame;
  }
  ASSERT_FALSE(LoadingShown());
  EXPECT_TRUE(Logged("game_enter"));
  // With the level in play a return from the background checks the connection: the backend hears it.
  te.engine().SetApplicationPaused(true);
  te.engine().SetApplicationPaused(false);
  // The request travels over a real socket, so it is awaited in real time, with a shorter limit of
  // five seconds.
  EXPECT_TRUE(RunUntil([&] { return !server.received().empty(); }, 5.0));
}

TEST_F(StartUpWithBackendTest, AResumeBeforeTheLevelExistsReportsTheStartAndChecksNothing) {
  Launch();  // the chain waits at the package opening: no level yet
  ASSERT_TRUE(mgr->inited);
  ASSERT_FALSE(Models().Game().gameBoard);
  te.engine().SetApplicationPaused(true);
  te.engine().SetApplicationPaused(false);
  Frames(3);  // a check started by the resume would have gone out by now; the level is still to come
  ASSERT_FALSE(Models().Game().gameBoard);
  ASSERT_TRUE(Logged("app_start"));
  std::vector<std::string> starts;
  for (const Event& e : events)
    if (e.type() == "app_start") starts.push_back(e.params.dump());
  // The launch reports op "1" and the return from the background op "2", in that order and once
  // each.
  EXPECT_EQ(starts, (std::vector<std::string>{R"({"type":"app_start","op":"1"})", R"({"type":"app_start","op":"2"})"}));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(StartUpTest, ThePlaySceneCarriesTheNativeMessagePumpAndTheSplashHider) {
  int hides = 0;
  // The hider holds a reference to the local counter, so it is taken back at the end of the test,
  // before the counter goes out of scope.
  platform::android::AndroidSplashController::SetHider([&] { ++hides; });
  Launch();
  platform::PlatformMsg* msg = platform::PlatformMsg::Instance().Get();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->gameObject()->name(), "PlatformMsg") << "the host addresses its messages to this object";

  std::vector<platform::AdStatus> answers;
  msg->AddAdEvent("reward", [&](platform::AdInfo info) { answers.push_back(info.status); });
  // The data field is itself JSON inside a string, hence the escaped quotes. Status 5 is the value
  // that arrives at the listener as RewardUser.
  const std::string close =
      R"({"name":"ad_action","data":"{\"adFormat\":\"reward\",\"placementName\":\"upgrade_speed\",\"status\":5}"})";
  platform::android::NativeMessageQueue::Post(close);
  // The same message a second time: the first one answers and uses up the request, so this one
  // must not reach the listener.
  platform::android::NativeMessageQueue::Post(close);
  platform::android::NativeMessageQueue::Post(R"({"name":"gaid","data":"5d1e-test-gaid"})");
  EXPECT_TRUE(answers.empty()) << "queued messages wait for the main thread's frame";
  Frames(1);
  EXPECT_EQ(answers, std::vector<platform::AdStatus>{platform::AdStatus::RewardUser}) << "one answer per request";
  EXPECT_EQ(platform::PlatformHelper::Platform().Did(), "5d1e-test-gaid");
  Frames(60);  // past the splash hider's half second
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(hides, 0) << "a desktop build has no native splash";
  EXPECT_EQ(ErrorsStartingWith("隐藏原生闪屏失败"), 0u);
  platform::android::AndroidSplashController::SetHider(nullptr);
}

/// One step that fails, what sets it up, and what the chain leaves behind.
struct FailingStep {
  const char* name;
  // Called from outside the class through a reference, which is why the fixture keeps its helpers
  // and base_ public.
  std::function<void(StartUpTest&)> arrange;
  /// The last of the chain's own events.
  const char* lastEvent;
  bool popupUp;
  /// Text of the one error line that names the step.
  const char* errorLine;
  /// A package step that waits for its time-out: "update_end" then spans at least 60 s.
  bool timesOut = false;
};

// gtest finds this overload by argument-dependent lookup and prints the step's name; without it, a
// struct like this is shown as raw bytes.
void PrintTo(const FailingStep& step, std::ostream* os) { *os << step.name; }

class StartUpFailureTest : public StartUpTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(StartUpFailureTest, TheChainStopsOrGoesOnAsTheStepSays) {
  const FailingStep& step = GetParam();
  step.arrange(*this);
  // The case name doubles as a switch: "no Game" launches without that root. Renaming the case
  // would launch the full scene and no longer fail.
  Launch(std::string(step.name) != "no Game");
  bool minutePassed = false;
  ASSERT_TRUE(RunUntil([&] {
    // A held step's time-out runs on the wall clock: a minute passes while it waits.
    if (held && (held->heldVersion || held->heldManifest) && !minutePassed) {
      h.clock().Advance(60'000);
      minutePassed = true;
    }
    // Three ways to finish: the level is in, the chain reported a failure, or the popup is down
    // again with an error logged. The last one ends the wait even without a task failure line.
    return Logged("game_enter") || ChainFailed() ||
           (!LoadingShown() && Logged("loading_start") && te.Errors().size() > 0);
  }));
  Frames(30);  // half a second more: the popup closes after a finished chain, nothing follows a failed one
  const auto chain = ChainEvents();
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.back(), step.lastEvent);
  EXPECT_EQ(LoadingShown(), step.popupUp);
  const auto errors = te.Errors();
  // Exactly one line may contain the text; two would mean that the same failure is reported twice.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [&](const std::string& l) { return l.find(step.errorLine) != std::string::npos; }),
            1)
      << (errors.empty() ? std::string("no error line") : errors.front());
  if (Logged("update_end")) {
    EXPECT_EQ(Get("update_end").params.value("result", ""), "1");
    const int64_t dur = std::stoll(Get("update_end").dur());
    if (step.timesOut) {
      // The one-minute jump falls between update_start and update_end, so the span is at least
      // 60,000 ms. Without it, reaching that value would take 12,000 frames of 5 ms.
      EXPECT_GE(dur, 60'000);
    } else {
      EXPECT_LT(dur, 60'000);
    }
  }
}

// The last event places each failure: text supplement and tables fail between update_end and
// login_start, pools and level between loading_end and game_enter. The two held requests merely
// delay the chain, which still reaches game_enter.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, StartUpFailureTest,
    ::testing::Values(
        FailingStep{"loading popup",
                    [](StartUpTest& fixture) { fixture.UseResourcesWithout("Loading/LoadingView.template.json"); },
                    "loading_start", false, "start-up step 'loading popup'"},
        FailingStep{"empty package",
                    [](StartUpTest& fixture) {
                      // An empty package fails twice over: the opening logs the expected line and
                      // the chain goes on, but it then stops after update_end with the popup still
                      // up.
                      fs::create_directories(fixture.base_ / "packages" / "GameRes");
                      fixture.UsePackagesIn(fixture.base_ / "packages");
                    },
                    "update_end", true, "资源包初始化失败："},
        FailingStep{"version request",
                    [](StartUpTest& fixture) {
                      auto& f = fixture;
                      f.held = std::make_shared<HeldPackageSource>();
                      // The manifest update is left free to answer, so the version request is the
                      // one that hangs. The next case is the mirror image.
                      f.held->holdManifest = false;
                      // The source is set on the package before Launch, so it is in place when the
                      // chain opens GameRes. TearDown takes it off again.
                      engine::AssetManager::GetOrCreatePackage("GameRes").SetSource(f.held);
                    },
                    "game_enter", false,
                    "The package version request failed: package 'GameRes': the version request timed out after 60 s",
                    true},
        FailingStep{"manifest update",
                    [](StartUpTest& fixture) {
                      auto& f = fixture;
                      f.held = std::make_shared<HeldPackageSource>();
                      f.held->holdVersion = false;
                      engine::AssetManager::GetOrCreatePackage("GameRes").SetSource(f.held);
                    },
                    "game_enter", false,
                    "The package manifest update failed: package 'GameRes': the manifest update to version", true},
        FailingStep{"text supplement", [](StartUpTest& fixture) { fixture.UseTextTable(R"({"LanguageKey": "a"})"); },
                    "update_end", true, "start-up step 'text supplement'"},
        FailingStep{"tables", [](StartUpTest& fixture) { fixture.UseConfigWithBroken("OreConfig"); }, "update_end",
                    true, "start-up step 'configuration tables'"},
        FailingStep{"pools", [](StartUpTest& fixture) { fixture.UsePackageWithout("Ore_OreGoldItem"); }, "loading_end",
                    true, "start-up step 'object pools'"},
        FailingStep{"no Game", [](StartUpTest&) {}, "loading_end", true,
                    "start-up step 'level': the play scene has no object \"Game\""},
        FailingStep{"level template", [](StartUpTest& fixture) { fixture.UsePackageWithout("Game_GameMain"); },
                    "loading_end", true, "start-up step 'level'"},
        FailingStep{"guide template", [](StartUpTest& fixture) { fixture.UsePackageWithout("UI_GameGuide"); },
                    "loading_end", true, "start-up step 'level': no scene template at 'UI_GameGuide'"},
        FailingStep{"HUD template", [](StartUpTest& fixture) { fixture.UsePackageWithout("UI_GameView"); },
                    "loading_end", true, "start-up step 'level': no scene template at 'UI_GameView'"}),
    [](const ::testing::TestParamInfo<FailingStep>& case_info) {
      // gtest accepts only letters, digits and underscores in these names, and they must be
      // unique. "loading popup" becomes "loading_popup".
      std::string n = case_info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

}  // namespace
}  // namespace orefield::test
