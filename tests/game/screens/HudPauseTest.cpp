/*
 * Clicks the HUD's pause and sound buttons and checks what follows in the game status, the UI
 * manager and the recorded events. The pause tests go through OpenPause, which waits until the
 * panel's component exists, then click on the panel and read the restart events with Restarts. The
 * layout test stands apart from that fixture: for each screen size it builds a new engine and
 * loads the HUD template without its GameView component, so button positions are all it looks at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "HudFixture.h"
#include "engine/assets/AssetManager.h"
#include "engine/ui/Image.h"
#include "framework/sound/SoundManager.h"
#include "game/screens/GamePauseView.h"
#include "game/screens/GameView.h"
#include "localization/RegisterComponents.h"

namespace game::test {
namespace {

using orefield::test::ReadFile;
using orefield::test::SourcePath;

constexpr const char* kPause = "UI/Panel/UI_GamePause";

class HudPauseTest : public HudTest {
 protected:
  void OpenPause() {
    ASSERT_TRUE(h.ui().Click(std::string(kHud) + "/top/btn_pause"));
    ASSERT_TRUE(Until([] { return framework::UIManager::Instance().GetViewComp("GamePause") != nullptr; }));
    ASSERT_EQ(g().status, GameStatus::Pause);
  }

  // Keeps the lines that begin with "event restart " and cuts those 14 characters off, which
  // leaves the bare JSON payload for the cases to compare.
  std::vector<std::string> Restarts() {
    std::vector<std::string> out;
    for (const auto& line : Take())
      if (line.rfind("event restart ", 0) == 0) out.push_back(line.substr(14));
    return out;
  }

  std::string SoundPicture() {
    const auto& sprite = te.Get<engine::Image>(std::string(kHud) + "/top/btn_audio").sprite();
    return sprite ? sprite->name : "";
  }
};

TEST_F(HudPauseTest, TheHudPublishesItselfAndItsPauseButtonOpensOnePausePanel) {
  EXPECT_EQ(g().gameView.Get(), framework::UIManager::Instance().GetViewComp("Game"));
  OpenPause();
  EXPECT_EQ(Showing("GamePause"), 1u);
  // A second tap goes to the panel over the button, and the panel is opened once at most.
  h.ui().Click(std::string(kHud) + "/top/btn_pause");
  te.Frames(3);
  EXPECT_EQ(Showing("GamePause"), 1u);
}

TEST(HudLayoutTest, ThePauseAndSoundButtonsSitInTheTopCornersOfLandscapeAndPortraitScreens) {
  for (const engine::Vector2 screen :
       {engine::Vector2{1280.0f, 720.0f}, engine::Vector2{1080.0f, 1920.0f}, engine::Vector2{1440.0f, 3200.0f}}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    orefield::test::TestEngine te;
    engine::UIRootOptions options;
    options.referenceResolution = screen;
    orefield::test::UIHarness ui(te, options);
    RegisterGameComponents();
    localization::RegisterComponentTypes();
    engine::RegisterRenderComponents();
    // The layout alone: the screen's own component needs the models.
    auto hud = nlohmann::json::parse(ReadFile(SourcePath("assets/UI/GameView.template.json")));
    auto& comps = hud["components"];
    comps.erase(
        std::remove_if(comps.begin(), comps.end(), [](const nlohmann::json& c) { return c["type"] == "GameView"; }),
        comps.end());
    te.Instantiate(hud.dump(), &ui.layer("UI/Layer"));
    for (const bool left : {true, false}) {
      const engine::Vector2 at =
          ui.CenterOf(std::string("UI/Layer/UI_GameView/top/") + (left ? "btn_pause" : "btn_audio"));
      // y grows upward: on the 1280 x 720 screen the centre has to lie between 560 and 720, less
      // than 160 units below the top edge.
      EXPECT_GT(at.y, screen.y - 160.0f);
      EXPECT_LT(at.y, screen.y);
      // The right button is measured from the right edge, so one pair of limits serves both
      // corners: at width 1280, btn_audio must be centred between 1120 and 1280.
      EXPECT_GT(left ? at.x : screen.x - at.x, 0.0f);
      EXPECT_LT(left ? at.x : screen.x - at.x, 160.0f);
    }
  }
}

TEST_F(HudPauseTest, EachPauseButtonResumesAndClosesAndOnlyYesRestarts) {
  struct Case {
    const char* button;
    std::vector<std::string> restart;
    bool jumps;
  };
  const Case cases[] = {
      {"btn_close", {}, false},
      {"btn_no", {R"({"level":"1","type":"2"})"}, false},
      {"btn_yes", {R"({"level":"1","type":"1"})"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenPause();
    // Drops the lines recorded while the panel opened, so that Restarts below sees only what the
    // click caused.
    Take();
    ASSERT_TRUE(h.ui().Click(std::string(kPause) + "/Content/" + c.button));
    EXPECT_NE(g().status, GameStatus::Pause);
    EXPECT_FALSE(h.manager().IsShowing("GamePause"));
    EXPECT_EQ(g().isJumpingLevel(), c.jumps);
    EXPECT_EQ(Restarts(), c.restart);
    // btn_yes starts a level jump. The next case may open the panel only after the jump has ended
    // and the Game view has its component again.
    ASSERT_TRUE(Until([] {
      return !framework::UIManager::Instance().IsShowing("GamePause") && !Models().Game().isJumpingLevel() &&
             framework::UIManager::Instance().GetViewComp("Game") != nullptr;
    }));
  }
  EXPECT_EQ(std::count(flow.names.begin(), flow.names.end(), "GAME_PAUSE()"), 3);
  EXPECT_EQ(std::count(flow.names.begin(), flow.names.end(), "GAME_RESUME()"), 3);
}

TEST_F(HudPauseTest, TheSoundButtonFlipsSoundAndMusicAndShowsTheNewState) {
  auto& sound = framework::SoundManager::Instance();
  ASSERT_TRUE(Until([&] { return !SoundPicture().empty(); }));
  // Two taps cover both directions whatever state the sound starts in, and the second one brings
  // the starting state back.
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    const bool soundWas = sound.SoundOpen(), musicWas = sound.MusicOpen();
    ASSERT_TRUE(h.ui().Click(std::string(kHud) + "/top/btn_audio"));
    EXPECT_NE(sound.SoundOpen(), soundWas);
    EXPECT_NE(sound.MusicOpen(), musicWas);
    const std::string want = sound.SoundOpen() ? "GameImg_btnSoundOn" : "GameImg_btnSoundOff";
    // The flags flip within the click, but the picture gets some frames to catch up, hence the
    // polling.
    EXPECT_TRUE(Until([&] { return SoundPicture() == want; })) << SoundPicture();
  }
}

}  // namespace
}  // namespace game::test
