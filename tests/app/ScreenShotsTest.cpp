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

#include "ShippedGame.h"
#include "app/AppServices.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "game/screens/AssistantView.h"
#include "game/screens/GameView.h"
#include "game/screens/IndividuationView.h"
#include "game/screens/PropView.h"
#include "game/screens/RewardFlights.h"
#include "game/screens/UpgradeView.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "localization/Localization.h"
#include "localization/UILocalize.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"
#include "resources/ObjectPoolMgr.h"
#include "support/OffscreenWindow.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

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
  void TearDown() override { ReleaseShippedGame(); }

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
      EXPECT_EQ(shot.size(),
                static_cast<size_t>(window_->pixelWidth()) * static_cast<size_t>(window_->pixelHeight()) * 4);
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
  OpenPanelAndShoot("PropView", framework::ViewType::Panel,
                    framework::ViewContextData(game::PropType::CarSpeedUp, 30.0f), "PropView");
  OpenPanelAndShoot("IndividuationView", framework::ViewType::Layer, std::nullopt, "IndividuationView");
  Models().Player().ChangeColorIdx(4);
  OpenPanelAndShoot("IndividuationView", framework::ViewType::Layer, std::nullopt, "IndividuationView_skin", [&] {
    auto* view = dynamic_cast<game::screens::IndividuationView*>(h.manager().GetViewComp("IndividuationView"));
    ASSERT_NE(view, nullptr);
    view->OnClickBtnI(1);
  });
  OpenPanelAndShoot("DailyQuestView", framework::ViewType::Layer, std::nullopt, "DailyQuestView");
  OpenPanelAndShoot("UnlockAreaView", framework::ViewType::Panel, framework::ViewContextData(3), "UnlockAreaView");
}

/// Cyan pixels of the crystal-blue booster model (lit, so a range) inside a window rectangle
/// given in window pixels from the bottom-left.
int CyanPixels(const std::vector<uint8_t>& shot, int w, int hgt, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = std::max(0, y0); y <= std::min(hgt - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
      const uint8_t* px =
          &shot[(static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      if (px[0] < 150 && px[1] > 170 && px[2] > 190 && px[2] - px[0] > 90) ++count;
    }
  }
  return count;
}

/// The booster screen's preview in one language.
class PreviewShotTest : public PanelShotsTest {};

TEST_P(PreviewShotTest, TheBoosterPreviewDrawsIntoItsPictureAndNeverIntoTheMainCamerasView) {
  ASSERT_TRUE(
      h.Open("PropView", framework::ViewType::Panel, framework::ViewContextData(game::PropType::CarSpeedUp, 30.0f)));
  engine::GameObject* startUp = engine::GameObject::Find("StartUp");
  ASSERT_TRUE(RunUntil([&] { return startUp->transform()->childCount() > 0; }));
  Settle();
  auto* view = dynamic_cast<game::screens::PropView*>(h.manager().GetViewComp("PropView"));
  ASSERT_NE(view, nullptr);
  const auto corners = view->_propImage->rectTransform()->GetWorldCorners();
  const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
  const int inPicture =
      CyanPixels(window_->Screenshot(), w, hgt, static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                 static_cast<int>(corners[2].x), static_cast<int>(corners[2].y));
  EXPECT_GT(inPicture, 800) << "the model in its picture";

  // Without the screens, with the model set right in front of the main camera, and without the
  // tutorial's moving line and arrows, whose bobbing would change the count between pictures.
  te.Get("UI").SetActive(false);
  if (game::GameBoard* board = game::GameBoard::Instance.Get()) {
    board->GuideCtrl->HideGuideLine();
    board->GuideCtrl->HideAllArrows();
  }
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  engine::Transform* model = view->displayGo->transform();
  model->SetPosition(main->transform()->position() + main->transform()->forward() * 4.0f);
  // What the level itself shows in that colour (crystal rocks), with the preview away.
  model->gameObject()->SetActive(false);
  Settle();
  const int level = CyanPixels(window_->Screenshot(), w, hgt, 0, 0, w - 1, hgt - 1);
  model->gameObject()->SetActive(true);
  Settle();
  const int seen = CyanPixels(window_->Screenshot(), w, hgt, 0, 0, w - 1, hgt - 1);
  // The check can fail: a camera that drew the preview layer would show it.
  main->SetCullingMask(-1);
  Settle();
  const int withLayer = CyanPixels(window_->Screenshot(), w, hgt, 0, 0, w - 1, hgt - 1);
  main->SetCullingMask(~(1 << kPreviewLayer));
  EXPECT_LE(std::abs(seen - level), 30) << "the main camera does not draw the preview layer";
  EXPECT_GT(withLayer, seen + 800);
  te.Get("UI").SetActive(true);
}

INSTANTIATE_TEST_SUITE_P(English, PreviewShotTest, ::testing::Values("en"),
                         [](const auto& case_info) { return std::string(case_info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, PanelShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& case_info) { return std::string(case_info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, ScreenShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& case_info) { return std::string(case_info.param); });

/// The upgrade panel and the assistant office over the level, with live assistant previews.
class UpgradePanelShotsTest : public ScreenShotsTest {
 protected:
  /// A box of window pixels (from the bottom-left), clamped to the window.
  struct Box {
    int x0, y0, x1, y1;
  };
  Box BoxOf(engine::Transform* rect, float topPart) {
    auto* rt = rect->GetComponent<engine::RectTransform>();
    const auto corners = rt->GetWorldCorners();
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const auto& c : corners) {
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
    return {std::max(0, static_cast<int>(x0) + 1), std::max(0, static_cast<int>(y1 - (y1 - y0) * topPart)),
            std::min(w - 1, static_cast<int>(x1) - 1), std::min(hgt - 1, static_cast<int>(y1) - 1)};
  }
  /// Pixels of a shot inside a box with a clear colour (channels apart by more than 60): the
  /// robots' paint, never the grey panels, the white labels or an empty picture.
  int ColouredPixels(const std::vector<uint8_t>& shot, Box b) {
    const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
    int count = 0;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) {
        const uint8_t* px =
            &shot[(static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        if (std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) > 60) ++count;
      }
    return count;
  }
  /// Pixels that differ between two shots inside a box.
  int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Box box) {
    const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
    int count = 0;
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        const size_t i = (static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++count;
      }
    return count;
  }
};

TEST_P(UpgradePanelShotsTest, TheUpgradePanelAndTheAssistantOfficeShowRealTextsAndLivePreviews) {
  DressTheHud();
  auto& game = Models().Game();
  Models().Storage().SetIsCrystalUnlock(true);
  game.SetVehicleAttrLevel(1, 3);
  game.SetVehicleAttrLevel(2, 2);
  game.SetVehicleAttrLevel(4, game.GetVehicleAttrMaxLevel(4));
  game.SetVehicleAttrLevel(5, 4);
  persistence::RobotProperty sam = game.GetAssitantProperty(1);
  sam.unlock = true;
  sam.speed_level = 3;
  sam.carry_level = game.GetAssitantAttrMaxLevel(1, 2);
  game.SetAssitantProperty(1, sam);
  ASSERT_TRUE(
      h.Open("UpgradeView", framework::ViewType::Panel, framework::ViewContextData(game::UpgradeType::Vehicle)));
  Shoot("UpgradeView");
  h.manager().CloseView("UpgradeView");
  Settle();

  // The play scene's parent of the previews, on the preview layer.
  if (!engine::GameObject::Find("StartUp")) te.scene().CreateGameObject("StartUp")->SetLayer(8);
  ASSERT_TRUE(h.Open("AssistantView", framework::ViewType::Panel));
  auto* office = dynamic_cast<game::screens::AssistantView*>(h.manager().GetViewComp("AssistantView"));
  ASSERT_NE(office, nullptr);
  ASSERT_TRUE(RunUntil([&] { return office->displayGoList.size() == 4; }));
  Shoot("AssistantView");
  // Each row's picture shows its robot, drawn by the preview camera into the row's texture.
  const std::vector<uint8_t> shot = window_->Screenshot();
  // Robots 1 to 3 wear blue or copper; robot 4 is iron grey all over.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    engine::Transform* icon = office->ShownRow(k)->transform()->Find("IconBg/Icon");
    EXPECT_GT(ColouredPixels(shot, BoxOf(icon, 0.75f)), 40);
  }

  // The main camera never draws the previews: looking straight at the first one, its picture is
  // the same with the preview there or gone, and only a camera that sees the preview layer shows it.
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  if (auto* follow = main->GetComponent<engine::FollowCamera>()) follow->SetEnabled(false);
  const int32_t mask = main->cullingMask();
  EXPECT_FALSE(main->Sees(8));
  engine::GameObject* ui = &te.Get("UI");
  ui->SetActive(false);
  main->transform()->SetPosition(game::screens::AssistantView::DisplayPosition(0) + engine::Vector3(0.0f, 0.8f, 3.0f));
  main->transform()->LookAt(game::screens::AssistantView::DisplayPosition(0) + engine::Vector3(0.0f, 0.6f, 0.0f));
  engine::GameObject* preview = office->displayGoList[0].Get();
  ASSERT_NE(preview, nullptr);
  const Box middle{kWidth / 2 - 60, kHeight / 2 - 120, kWidth / 2 + 60, kHeight / 2 + 120};
  te.Frames(2);
  const std::vector<uint8_t> with = window_->Screenshot();
  preview->SetActive(false);
  te.Frames(2);
  const std::vector<uint8_t> without = window_->Screenshot();
  preview->SetActive(true);
  main->SetCullingMask(-1);
  te.Frames(2);
  const std::vector<uint8_t> seen = window_->Screenshot();
  EXPECT_EQ(Changed(with, without, middle), 0);
  EXPECT_GT(Changed(seen, without, middle), 200);
  main->SetCullingMask(mask);
  ui->SetActive(true);
  h.manager().CloseView("AssistantView");
  Settle();
}

INSTANTIATE_TEST_SUITE_P(Languages, UpgradePanelShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& case_info) { return std::string(case_info.param); });

/// The experience flight drawn on the HUD canvas, in one language.
class ExpFlightShotTest : public ScreenShotsTest {
 protected:
  /// Pixels of the burst's colour in the box between the flight's start and its target (canvas
  /// world space is window pixels from the bottom-left), in a fresh frame.
  int FlightPixels(engine::Vector3 from, engine::Vector3 to) {
    const std::vector<uint8_t> shot = window_->Screenshot();
    const int w = window_->pixelWidth(), hgt = window_->pixelHeight();
    const int x0 = std::max(0, static_cast<int>(std::min(from.x, to.x))),
              x1 = std::min(w - 1, static_cast<int>(std::max(from.x, to.x)));
    const int y0 = std::max(0, static_cast<int>(std::min(from.y, to.y))),
              y1 = std::min(hgt - 1, static_cast<int>(std::max(from.y, to.y)));
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const uint8_t* px =
            &shot[(static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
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
  auto* item = flight->GetComponent<game::screens::ExpItem>();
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
                         [](const auto& case_info) { return std::string(case_info.param); });

/// The tutorial's first step on a new game: the guide line from the worker to the vehicle entry
/// zone with its labelled arrow, and a hand on a HUD button.
class GuideShotTest : public ScreenShotsTest {
 protected:
  /// Pixels of the guide's yellow (1, 0.92, 0.3) in a fresh frame.
  int GuidePixels() {
    const std::vector<uint8_t> shot = window_->Screenshot();
    int count = 0;
    for (size_t i = 0; i + 3 < shot.size(); i += 4) {
      if (shot[i] >= 200 && shot[i + 1] >= 170 && shot[i + 2] <= 120 && std::abs(shot[i] - shot[i + 1]) <= 60) ++count;
    }
    return count;
  }
};

TEST_P(GuideShotTest, ANewGameShowsTheGuideLineAndArrowToTheVehicleAndAHand) {
  game::GameModel& model = Models().Game();
  game::GuideCtrl* world = model.gameBoard->GuideCtrl.Get();
  ASSERT_NE(world, nullptr);
  // The board resumes the tutorial once it sees the loading popup closed.
  ASSERT_TRUE(RunUntil([&] { return Models().Storage().guideSubStep() == 10001; }));
  EXPECT_TRUE(world->IsLineShown());
  EXPECT_EQ(world->GetCurLineTarget(), engine::Ref<engine::Transform>(model.gameBoard->CarInTrigger->transform()));
  ASSERT_EQ(world->activeArrows.size(), 1u);
  game::UIGuideCtrl* screen = model.uiGuideCtrl.Get();
  ASSERT_NE(screen, nullptr);
  game::GameView& hud = *model.gameView;
  if (engine::Transform* gm = hud.transform()->Find("top/GM")) gm->gameObject()->SetActive(false);  // test tools
  // Below and right of the pause button, the finger pointing back up at it.
  screen->ShowGuide(engine::Ref<engine::Transform>(hud.btn_pause->transform()),
                    engine::Ref<engine::Transform>(hud.transform()), game::GuideFingerType::LeftUp, false, nullptr,
                    {70, -70});
  Shoot("guide");
  const int shown = GuidePixels();
  world->HideGuideLine();
  world->HideAllArrows();
  Settle();
  const int hidden = GuidePixels();
  EXPECT_GT(shown, hidden + 300) << "shown " << shown << ", hidden " << hidden;
}

INSTANTIATE_TEST_SUITE_P(English, GuideShotTest, ::testing::Values("en"),
                         [](const auto& case_info) { return std::string(case_info.param); });

}  // namespace
}  // namespace orefield::test
