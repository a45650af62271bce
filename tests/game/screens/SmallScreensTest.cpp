/*
 * Opens the level-up, network, map, result and loading screens on the HUD, clicks their buttons
 * and checks what they show and what closing them sets off. Game state is set before a screen
 * opens, since that is what it shows or decides by, and waits between the steps let animations
 * finish. The last test leaves the HUD aside and checks on a plain canvas how an overlay hands
 * pointer events on to an object beneath it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/models/PlayerModel.h"
#include "game/screens/EventPermeate.h"
#include "game/screens/LoadingView.h"
#include "game/screens/SmallScreens.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"

namespace game::test {
namespace {

class SmallScreensTest : public HudTest {
 protected:
  // Finds the root by the layer of its type and its object name, which is "UI_" plus the key
  // except for "Loading", whose root is "LoadingView". It returns before the opening animation has
  // ended, so a test waits before it clicks.
  engine::GameObject* Open(const char* key, framework::ViewType type) {
    EXPECT_TRUE(h.Open(key, type));
    const char* layer = type == framework::ViewType::PopUp   ? "UI/PopUp/"
                        : type == framework::ViewType::Panel ? "UI/Panel/"
                                                             : "UI/Layer/";
    return &te.Get(std::string(layer) + (std::string(key) == "Loading" ? "LoadingView" : "UI_" + std::string(key)));
  }
};

TEST_F(SmallScreensTest, TheLevelUpPanelShowsTheNewLevelAndItsStarAndCloses) {
  Models().Player().Level = 4;
  engine::GameObject* panel = Open("LevelUpView", framework::ViewType::Panel);
  const std::string path = panel->GetPath();
  te.Seconds(0.4);  // the opening animation
  EXPECT_EQ(h.ui().Label(path + "/Content/badge/level"), "4");
  EXPECT_EQ(h.ui().Label(path + "/Content/reward/stars"), "+1");
  EXPECT_EQ(h.ui().Label(path + "/Content/Title"), "Level Up!");
  ASSERT_TRUE(h.ui().Click(path + "/Content/btn_close"));
  // No time passes after the click: a view stops counting as showing when closing starts, not when
  // its animation ends.
  EXPECT_FALSE(h.manager().IsShowing("LevelUpView"));
}

TEST_F(SmallScreensTest, ClosingTheLevelUpPanelAtTheConverterStepTurnsTheCameraToTheConverter) {
  CameraCtrl* ctrl = AddCameraCtrl();
  engine::FollowCamera* follow = ctrl->camera.Get();
  BuildingItem* converter = AddBuilding("BuildProcess", BuildType::Process);
  board().BuildProcess = converter;
  te.Frames(1);

  struct Case {
    int32_t step, state;
    bool turns;
  };
  // The camera turns only for step 10021 together with state 3. Each other case changes just one
  // of the two values to a neighbour, so a check that ignored either one would fail.
  const Case cases[] = {{10021, 3, true}, {10020, 3, false}, {10022, 3, false}, {10021, 2, false}, {10021, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " state " + std::to_string(c.state));
    SetStep(c.step);
    g().SetBuildingState(static_cast<int32_t>(BuildType::Process), c.state);
    // Drops the target left by the case before, which could otherwise pass for a turn made in this
    // one.
    follow->SetFollow(nullptr);
    Open("LevelUpView", framework::ViewType::Panel);
    te.Seconds(0.4);
    framework::UIManager::Instance().CloseView("LevelUpView");
    te.Seconds(0.4);  // the closing animation, then the panel is destroyed
    EXPECT_EQ(ctrl->IsAniming(), c.turns);
    // The camera must follow the converter's object for state 3; without a turn it keeps the null
    // set above.
    EXPECT_EQ(follow->follow(), c.turns ? converter->GetStateTransform(3) : nullptr);
    if (c.turns) {
      EXPECT_EQ(follow->followOffset(), engine::Vector3(0.0f, 5.0f, -2.5f));
      EXPECT_FLOAT_EQ(follow->fieldOfView(), 65.0f);
    }
    // Without this wait the camera would still be animating in the next case, which expects no
    // animation.
    te.Seconds(3.0);  // the focus ends
  }
}

TEST_F(SmallScreensTest, TheNetworkPopupRetriesAndClosesOnceOnline) {
  engine::GameObject* popup = Open("NetErrView", framework::ViewType::PopUp);
  te.Seconds(0.4);
  ASSERT_TRUE(h.ui().Click(popup->GetPath() + "/Content/btn_net"));
  // Without a backend the check answers online.
  ASSERT_TRUE(Until([&] { return !h.manager().IsShowing("NetErrView"); }));
}

TEST_F(SmallScreensTest, TheMapClosesWithItsButtonAndOpensOnceAsALayer) {
  engine::GameObject* map = Open("MapView", framework::ViewType::Layer);
  ASSERT_TRUE(h.Open("MapView", framework::ViewType::Layer));  // shown again, same instance
  EXPECT_EQ(Showing("MapView"), 1u);
  te.Seconds(0.4);
  ASSERT_TRUE(h.ui().Click(map->GetPath() + "/Content/btn_close"));
  EXPECT_FALSE(h.manager().IsShowing("MapView"));
}

TEST_F(SmallScreensTest, TheResultPanelOffersTheNextLevelOnAWinAndAnotherTryOtherwise) {
  for (const GameStatus status : {GameStatus::Win, GameStatus::Lose}) {
    SCOPED_TRACE(ToInt(status));
    g().status = status;
    // Empties the timeline, so that the comparison below sees the opening alone: exactly one
    // sound, win or fail, and no other line.
    Take();
    engine::GameObject* panel = Open("GameOver", framework::ViewType::Panel);
    const std::string path = panel->GetPath();
    const bool win = status == GameStatus::Win;
    EXPECT_EQ(te.Get(path + "/Content/btn_next").activeSelf(), win);
    EXPECT_EQ(te.Get(path + "/Content/btn_again").activeSelf(), !win);
    EXPECT_EQ(Take(), (std::vector<std::string>{win ? "sound Sounds_win" : "sound Sounds_fail"}));
    te.Seconds(0.4);
    ASSERT_TRUE(h.ui().Click(path + (win ? "/Content/btn_next" : "/Content/btn_again")));
    EXPECT_TRUE(g().isJumpingLevel());
    // The jump is only complete when its flag has dropped and a HUD view exists again; the next
    // pass opens its panel on that new level.
    ASSERT_TRUE(Until([&] { return !g().isJumpingLevel() && h.manager().GetViewComp("Game") != nullptr; }));
    // The win moves on to level 2; the retry after it plays level 2 again.
    EXPECT_EQ(g().startLevel, 2);
  }
}

TEST_F(SmallScreensTest, TheLoadingPopupClosesAboutATenthOfASecondAfterLoadingEnds) {
  h.AddResource(
      "Loading/LoadingView",
      orefield::test::ReadFile(orefield::test::SourcePath("assets/Resources/Loading/LoadingView.template.json")));
  for (const double loadSeconds : {4.0, 12.0}) {
    SCOPED_TRACE(loadSeconds);
    engine::GameObject* popup = Open("Loading", framework::ViewType::PopUp);
    ASSERT_NE(popup, nullptr);
    auto* view = popup->GetComponent<screens::LoadingView>();
    ASSERT_NE(view, nullptr);
    auto& bar = *view->_slider;
    te.Seconds(loadSeconds);
    // The bar takes 10 s to fill: after 4 s it stands at 0.4 with "40%", and after 12 s it is held
    // at 1 with "100%".
    EXPECT_NEAR(bar.value(), loadSeconds >= 10.0 ? 1.0f : static_cast<float>(loadSeconds / 10.0), 0.01f);
    EXPECT_EQ(view->_progressText->text(),
              loadSeconds >= 10.0 ? "100%" : std::to_string(static_cast<int>(loadSeconds * 10)) + "%");
    view->WaitClose(0.1f);
    // Headless frames are 1/60 s: the span of 0.1 s runs out on the sixth frame, and the popup
    // closes on the first frame past it.
    int frames = 0;
    // The limit of 60 frames turns a popup that never closes into a failed check instead of an
    // endless loop.
    while (h.manager().IsShowing("Loading") && frames < 60) {
      te.Frames(1);
      ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
    // Lets the closing finish before the second pass opens the same key and expects a bar that
    // starts from empty.
    te.Seconds(0.5);
  }
}

// ---- Pass-through ------------------------------------------------------------------------------

/// Writes every event it receives.
struct EventRecorder : engine::Component,
                       engine::IPointerDownHandler,
                       engine::IPointerUpHandler,
                       engine::IPointerClickHandler,
                       engine::ISubmitHandler {
  // Kept in order of arrival, since the test compares the sequence and not just which events came.
  std::vector<std::string> got;
  void OnPointerDown(engine::PointerEventData&) override { got.push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { got.push_back("up"); }
  void OnPointerClick(engine::PointerEventData&) override { got.push_back("click"); }
  void OnSubmit(engine::PointerEventData&) override { got.push_back("submit"); }
};

TEST(EventPermeateTest, EventsOnTheOverlayReachTheTargetUnderThePointerOnly) {
  orefield::test::TestEngine te;
  orefield::test::UIHarness ui(te);
  engine::Scene& scene = te.scene();
  auto make = [&](const char* name, engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* go = scene.CreateGameObject(name, &ui.layer("UI/Layer"));
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    go->AddComponent<engine::Image>();
    return go;
  };
  engine::GameObject* below = make("below", {-300, 0}, {200, 200});
  auto* recorder = below->AddComponent<EventRecorder>();
  // Created after the target in the same layer, so it lies on top, and large enough to cover it; a
  // tap on the target's place meets the overlay first.
  engine::GameObject* overlay = make("overlay", {0, 0}, {1080, 1920});
  auto* overlayRecorder = overlay->AddComponent<EventRecorder>();
  overlay->AddComponent<screens::EventPermeate>()->target = below;
  te.Frames(1);

  const engine::Vector2 hit = ui.CenterOf(*below);
  ui.Tap(hit);
  // Submit before click, each delivered after a raycast of its own.
  EXPECT_EQ(recorder->got, (std::vector<std::string>{"down", "up", "submit", "click"}));
  // The overlay itself sees no submit, so the one the target received was added by the
  // pass-through ahead of the click.
  EXPECT_EQ(overlayRecorder->got, (std::vector<std::string>{"down", "up", "click"}));

  recorder->got.clear();
  // The target spans x from -400 to -200 around the layer's centre and the overlay from -540 to
  // 540. Moving 500 to the right leads from -300 to 200, which only the overlay covers, so having
  // a target set is not enough for it to receive events.
  ui.Tap({hit.x + 500.0f, hit.y});  // on the overlay, away from the target
  EXPECT_TRUE(recorder->got.empty());
}

}  // namespace
}  // namespace game::test
