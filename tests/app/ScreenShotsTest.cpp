#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/OffscreenWindow.h"
#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/TaskModel.h"
#include "game/screens/GameView.h"
#include "game/screens/IndividuationView.h"
#include "game/screens/RewardFlights.h"
#include "game/world/GameBoard.h"
#include "localization/Localization.h"
#include "localization/UILocalize.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"
#include "support/ScratchSaveFolder.h"

namespace orefield::test {
namespace {

namespace fs = std::filesystem;
using game::Models;

// The window of the pictures: half the reference screen in each direction.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

/// The shipped game in one language with a window, the HUD over the level and each small screen
/// over it, every shown label checked for a real text. With OREFIELD_SHOTS_DIR set, the pictures
/// are written there as <screen>_<language>.png (the README shows them from docs/screens).
class ScreenShotsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    window_ = engine::Window::TryOpen("shots", kWidth, kHeight);
    if (!window_) GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here";
    CommandLine cl;
    cl.language = GetParam();
    ASSERT_TRUE(PrepareServices(cl));
    engine::AssetPaths::SetRoot({});
    engine::Resources::SetFolder(engine::AssetPaths::ResourcesFolder());
    te.scene().CreateGameObject("Game");
    te.scene().CreateGameObject("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
    te.scene().CreateGameObject("GameMgr")->AddComponent<GameMgr>();
    ASSERT_TRUE(RunUntil([&] {
      return Models().IsInited() && Models().Game().gameBoard && !h.manager().IsShowing("Loading") &&
             h.manager().GetViewComp("Game") != nullptr;
    }));
  }
  void TearDown() override {
    if (Models().IsInited()) Models().Reset();
    platform::PlatformHelper::SetPlatform(nullptr);
    auto& tables = config::ConfigManager::Instance();
    tables.AccountLevelConfig.clear();
    tables.MainTaskConfig.clear();
    tables.DailyQuestConfigItems.clear();
  }

  bool RunUntil(const std::function<bool()>& done, double realSeconds = 20.0) { return h.RunUntil(done, realSeconds); }
  /// Frames for half a second of game time and of real time: opening animations and pictures.
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      te.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  /// The HUD past the tutorial, with money, tasks, boosters and the tip over the worker.
  void DressTheHud() {
    game::GameView& hud = *Models().Game().gameView;
    Models().Storage().SetguideSubStep(99999);
    Models().Storage().SetIsTaskUnlcok(true);
    hud.UpdateIndiviBtn();
    hud.UpdateDailyQuestBtn();
    hud.UpdateMapBtn();
    if (engine::Transform* gm = hud.transform()->Find("top/GM")) gm->gameObject()->SetActive(false);  // test tools
    Models().Currency().AddMoney(12345, 0);
    Models().Task().SaveList = {{2001, 10, 1, 0}, {2002, 7, 0, 0}};
    framework::MessageManager::Instance().SendMessage("task_update");
    hud.AddBuff(game::BuffType::PlayerSpeedUp, 95);
    hud.AddBuff(game::BuffType::CarSpeedUp, 30);
    hud.ShowPlayerTip(engine::Ref<engine::Transform>(Models().Game().gameBoard->PlayerCtrl->transform()),
                      localization::Localization::Get("MAX CAPACITY"), 0);
  }

  /// Every shown label holds a text: a keyed label its key's text in the language, no label the
  /// bare name of a key.
  void ExpectRealTexts() {
    const auto& table = localization::Localization::LanguageDic();
    std::vector<engine::Text*> labels;
    Collect(te.Get("UI").transform(), labels);
    for (engine::Text* label : labels) {
      SCOPED_TRACE(label->gameObject()->GetPath());
      if (auto* keyed = label->GetComponent<localization::UILocalize>()) {
        EXPECT_FALSE(label->text().empty());
        EXPECT_EQ(label->text(), localization::Localization::Get(keyed->key));
      }
      if (!label->text().empty() && table.count(label->text())) {
        EXPECT_EQ(label->text(), localization::Localization::Get(label->text())) << "a bare key";
      }
    }
  }

  void Shoot(const std::string& screen) {
    Settle();
    ExpectRealTexts();
    if (const char* dir = std::getenv("OREFIELD_SHOTS_DIR")) {
      fs::create_directories(dir);
      EXPECT_TRUE(window_->SaveScreenshot((fs::path(dir) / (screen + "_" + GetParam() + ".png")).string()));
    } else {
      const std::vector<uint8_t> shot = window_->Screenshot();
      EXPECT_EQ(shot.size(), static_cast<size_t>(window_->pixelWidth()) * static_cast<size_t>(window_->pixelHeight()) * 4);
    }
  }

  void OpenAndShoot(const char* key, framework::ViewType type) {
    ASSERT_TRUE(h.Open(key, type));
    Shoot(key);
    h.manager().CloseView(key);
    Settle();
  }

  static void Collect(engine::Transform* t, std::vector<engine::Text*>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* label = t->GetComponent<engine::Text>()) out.push_back(label);
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
  }

  engine::rendertest::OffscreenDriver driver_;
  engine::rendertest::DriverLeakPause pause_;
  TestEngine te;
  ScreenHarness h{te};
  std::unique_ptr<engine::Window> window_;
  ScratchSaveFolder folder_{std::string("shots-") + GetParam()};
  const fs::path& dir_ = folder_.path();
};

TEST_P(ScreenShotsTest, TheHudOverTheLevelAndTheSmallScreensShowRealTexts) {
  DressTheHud();
  Shoot("hud");
  OpenAndShoot("LevelUpView", framework::ViewType::Panel);
  OpenAndShoot("NetErrView", framework::ViewType::PopUp);
  OpenAndShoot("MapView", framework::ViewType::Layer);
  Models().Game().status = game::GameStatus::Win;
  OpenAndShoot("GameOver", framework::ViewType::Panel);
}

/// The booster, profile, daily-quest and area-unlock panels over the dressed HUD, each with its 3D
/// preview where it has one.
class PanelShotsTest : public ScreenShotsTest {
 protected:
  void SetUp() override {
    ScreenShotsTest::SetUp();
    if (IsSkipped()) return;
    // The play scene's parent of the previews, which this fixture builds without.
    te.scene().CreateGameObject("StartUp")->SetLayer(kPreviewLayer);
  }
  /// Open the panel and wait for its preview (when it has one) before the picture.
  void OpenPanelAndShoot(const char* key, framework::ViewType type, std::optional<framework::ViewContextData> data,
                         const std::string& name, const std::function<void()>& dress = nullptr) {
    ASSERT_TRUE(h.Open(key, type, std::move(data)));
    engine::GameObject* startUp = engine::GameObject::Find("StartUp");
    ASSERT_NE(startUp, nullptr);
    const bool preview = std::string(key) == "PropView" || std::string(key) == "IndividuationView";
    if (preview) {
      ASSERT_TRUE(RunUntil([&] { return startUp->transform()->childCount() > 0; }));
    }
    if (dress) dress();
    Shoot(name);
    h.manager().CloseView(key);
    Settle();
  }
};

TEST_P(PanelShotsTest, TheBoosterProfileQuestAndAreaPanelsShowRealTexts) {
  DressTheHud();
  auto& game = Models().Game();
  Models().Currency().AddStar(3, 0);
  Models().Player().PlayerName = "Digger";
  Models().Player().AddExp(35);
  game.levels.SetLevel(game::UpgradeType::Account, 2, 2);
  game.levels.SetLevel(game::UpgradeType::Account, 4, 4);
  game.levels.SetLevel(game::UpgradeType::Vehicle, 4, 2);
  Models().DailyQuest().DoTask(2, 12);
  Models().DailyQuest().DoTask(3, 100);
  Models().DailyQuest().DoTask(4, 30);
  Models().DailyQuest().Claim(4);
  OpenPanelAndShoot("PropView", framework::ViewType::Panel, framework::ViewContextData(game::PropType::CarSpeedUp, 30.0f),
                    "PropView");
  OpenPanelAndShoot("IndividuationView", framework::ViewType::Layer, std::nullopt, "IndividuationView");
  Models().Player().ChangeColorIdx(4);
  OpenPanelAndShoot("IndividuationView", framework::ViewType::Layer, std::nullopt, "IndividuationView_skin", [&] {
    auto* view = dynamic_cast<screens::IndividuationView*>(h.manager().GetViewComp("IndividuationView"));
    ASSERT_NE(view, nullptr);
    view->OnClickBtnI(1);
  });
  OpenPanelAndShoot("DailyQuestView", framework::ViewType::Layer, std::nullopt, "DailyQuestView");
  OpenPanelAndShoot("UnlockAreaView", framework::ViewType::Panel, framework::ViewContextData(3), "UnlockAreaView");
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, ScreenShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& info) { return std::string(info.param); });

/// The experience flight drawn on the HUD canvas, in one language.
class ExpFlightShotTest : public ScreenShotsTest {
 protected:
  /// Pixels of the burst's colour in the box between the flight's start and its target (canvas
  /// world space is window pixels from the bottom-left), in a fresh frame.
  int FlightPixels(engine::Vector3 from, engine::Vector3 to) {
    const std::vector<uint8_t> shot = window_->Screenshot();
    const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
    const int x0 = std::max(0, static_cast<int>(std::min(from.x, to.x))), x1 = std::min(w - 1, static_cast<int>(std::max(from.x, to.x)));
    const int y0 = std::max(0, static_cast<int>(std::min(from.y, to.y))), y1 = std::min(hgt - 1, static_cast<int>(std::max(from.y, to.y)));
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const uint8_t* px = &shot[(static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        // The burst's accent colour (0.95, 0.7, 0.2) at the middle of a dot.
        if (std::abs(px[0] - 242) <= 24 && std::abs(px[1] - 178) <= 24 && std::abs(px[2] - 51) <= 24) ++count;
      }
    }
    return count;
  }
};

TEST_P(ExpFlightShotTest, AnExperienceFlightDrawsBetweenTheScreenMiddleAndTheBadgeThenNothing) {
  game::GameView& hud = *Models().Game().gameView;
  engine::Transform* flight = hud.transform()->Find("expFlight");
  ASSERT_NE(flight, nullptr);
  auto* item = flight->GetComponent<screens::ExpItem>();
  ASSERT_NE(item, nullptr);
  engine::Transform* particles = flight->Find("particles");
  engine::Transform* badge = hud.transform()->Find("top/player/badge");
  ASSERT_NE(particles, nullptr);
  ASSERT_NE(badge, nullptr);
  auto* system = particles->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(system, nullptr);
  const engine::Vector3 from = particles->position(), to = badge->position();
  Settle();
  const int before = FlightPixels(from, to);

  item->OnExpUpdate(20);
  for (int i = 0; i < 12 && system->particleCount() == 0; ++i) te.Frames(1);
  te.Frames(6);
  ASSERT_GT(system->particleCount(), 0);
  const int during = FlightPixels(from, to);
  EXPECT_GT(during, before + 40) << "before " << before << ", during " << during;

  ASSERT_TRUE(RunUntil([&] { return !particles->gameObject()->activeSelf(); }));
  Settle();
  const int after = FlightPixels(from, to);
  EXPECT_LE(after, before + 5) << "before " << before << ", after " << after;
}

INSTANTIATE_TEST_SUITE_P(English, ExpFlightShotTest, ::testing::Values("en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace orefield::test
