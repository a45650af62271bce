/*
 * Draws the HUD and several screens in five languages through an offscreen window and checks every
 * shown label against the language table. The fixture builds the HUD first, then opens the window
 * and installs the picture loader, and skips the test where no window can be had. The test fills
 * the HUD with sample state, then opens, checks, pictures and closes one screen after another.
 * Each picture is either saved or only checked for its size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageDecoder.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/models/CurrencyModel.h"
#include "game/models/TaskModel.h"
#include "localization/Localization.h"
#include "localization/UILocalize.h"
#include "support/OffscreenWindow.h"
#include "HudFixture.h"

namespace game::test {
namespace {

// The window of the pictures: half the reference screen in each direction.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

/// Each screen of this group in one language, with every label checked. With OREFIELD_SHOTS_DIR
/// set, the pictures are written there as <screen>_<language>.png (the README shows them from
/// docs/screens).
class ScreenShotsTest : public HudTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The constructor runs before SetUp, so the language is already chosen when the HUD is built.
  ScreenShotsTest() { language_ = GetParam(); }

  void BeforeLevel() override {
    SetStep(99999);
    Models().Storage().SetIsTaskUnlcok(true);
  }

  void TearDown() override {
    // The loader is shared by all sprites of the process, so it is taken out again for the tests
    // that follow. googletest also calls TearDown after a skipped SetUp.
    engine::Sprite::SetLoader(nullptr);
    HudTest::TearDown();
  }

  void SetUp() override {
    HudTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here to stop this one as well.
    if (HasFatalFailure()) return;
    window_ = engine::Window::TryOpen("shots", kWidth, kHeight);
    if (!window_) GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here";
    // Installed last, so a skipped test never leaves pictures loading through it.
    engine::ImageDecoder::InstallSpriteLoader();
  }

  /// The HUD as it looks while driving: money, tasks, boosters, the tip over the worker.
  void DressTheHud() {
    // Comes first because it provides the worker and the vehicle used by the steps below.
    AddWorkerAndVehicle();
    car_->ChangeHeadType(CarHeadType::Collect);
    Drive(true);
    auto* cam = te.scene().CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    worker_->transform()->SetPosition({0, -2.0f, 0});
    Models().Currency().AddMoney(12345, 0);
    // The list is written straight into the model, so the message is needed to tell listeners that
    // the tasks have changed.
    Models().Task().SaveList = {{2001, 10, 1, 0}, {2002, 7, 0, 0}};
    framework::MessageManager::Instance().SendMessage("task_update");
    hud().AddBuff(BuffType::PlayerSpeedUp, 95);
    hud().AddBuff(BuffType::CarSpeedUp, 30);
    hud().ShowPlayerTip(worker_->transform(), localization::Localization::Get("MAX CAPACITY"), 0);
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
      // Catches a label without a key component whose text was never translated. A text that
      // equals a key is accepted only if the language translates that key to itself.
      if (!label->text().empty() && table.count(label->text())) {
        EXPECT_EQ(label->text(), localization::Localization::Get(label->text())) << "a bare key";
      }
    }
  }

  void Shoot(const std::string& screen) {
    te.Seconds(0.5);  // opening animations and pictures
    ExpectRealTexts();
    if (const char* dir = std::getenv("OREFIELD_SHOTS_DIR")) {
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(window_->SaveScreenshot((std::filesystem::path(dir) / (screen + "_" + language_ + ".png")).string()));
    } else {
      const std::vector<uint8_t> shot = window_->Screenshot();
      // Four bytes for each pixel, so 540 by 960 gives 2073600. The size comes from the window
      // because its pixels can differ from the requested size on a scaled display.
      EXPECT_EQ(shot.size(), static_cast<size_t>(window_->pixelWidth()) * static_cast<size_t>(window_->pixelHeight()) * 4);
    }
  }

  void OpenAndShoot(const char* key, framework::ViewType type) {
    ASSERT_TRUE(h.Open(key, type));
    Shoot(key);
    framework::UIManager::Instance().CloseView(key);
    // Lets the closing animation end, so this screen does not appear in the next picture.
    te.Seconds(0.5);
  }

 private:
  static void Collect(engine::Transform* t, std::vector<engine::Text*>& out) {
    // An inactive object ends the descent, so labels anywhere below a hidden part are not checked.
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* label = t->GetComponent<engine::Text>()) out.push_back(label);
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
  }

  // Members are destroyed in reverse order, so the window closes while the driver and the pause
  // declared before it still exist.
  engine::rendertest::OffscreenDriver driver_;
  engine::rendertest::DriverLeakPause pause_;
  std::unique_ptr<engine::Window> window_;
};

TEST_P(ScreenShotsTest, TheHudAndTheSmallScreensShowRealTexts) {
  DressTheHud();
  Shoot("hud");
  OpenAndShoot("LevelUpView", framework::ViewType::Panel);
  OpenAndShoot("NetErrView", framework::ViewType::PopUp);
  OpenAndShoot("MapView", framework::ViewType::Layer);
  // The result panel chooses its buttons by the status, so this is set before it opens.
  g().status = GameStatus::Win;
  OpenAndShoot("GameOver", framework::ViewType::Panel);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenShotsTest, ::testing::Values("en", "hi", "th", "ja", "ko"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace game::test
