/*
 * Checks how SDL mouse and finger events turn into screen positions and button clicks. The first
 * test covers the coordinate conversion alone; the others pass hand-made events through
 * SdlInput::Forward to a button in a test UI and count its clicks.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "../ui/UITestUtil.h"
#include "engine/platform/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

// The metrics hold the window size, then the drawable size. Here the scale is 2, so (160, 90)
// becomes x = 320 and y = 720 - 180 = 540. Finger positions are fractions of the window: 0.25 down
// also gives 540.
TEST(SdlInputTest, PointsBecomeDrawablePixelsFromTheBottomLeft) {
  const WindowMetrics hiDpi{640, 360, 1280, 720};
  struct Case {
    int x, y;
    Vector2 screen;
  };
  for (Case c : {Case{0, 0, {0, 720}}, Case{640, 360, {1280, 0}}, Case{160, 90, {320, 540}}}) {
    EXPECT_EQ(SdlInput::MouseToScreen(c.x, c.y, hiDpi), c.screen);
  }
  EXPECT_EQ(SdlInput::MouseToScreen(10, 20, {800, 600, 800, 600}), Vector2(10, 580));
  EXPECT_EQ(SdlInput::FingerToScreen(0.5f, 0.25f, hiDpi), Vector2(640, 540));
  EXPECT_EQ(SdlInput::FingerToScreen(0.0f, 1.0f, hiDpi), Vector2(0, 0));
}

class SdlClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A button at the top left of the 1080 x 1920 screen: (40..240, 1780..1880) from the bottom.
    RectTransform* rt =
        uitest::MakeRect(te.scene(), &ui.layer("UI/Layer"), "Play", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {40, -40});
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Button>()->onClick().AddListener([this] { ++clicks; });
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    return e;
  }
  static SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    // Press and release carry the same id so that they count as one touch.
    e.tfinger.fingerId = 3;
    return e;
  }

  TestEngine te;
  // Built from te, so it must stay declared after it.
  UIHarness ui{te};
  const WindowMetrics screen{1080, 1920, 1080, 1920};
  int clicks = 0;
};

TEST_F(SdlClickTest, AMouseClickOnTheButtonInvokesIt) {
  // SDL counts y from the top: the button spans y 40..140 there.
  EXPECT_TRUE(SdlInput::Forward(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60), screen));
  EXPECT_TRUE(SdlInput::Forward(Mouse(SDL_MOUSEBUTTONUP, 100, 60), screen));
  EXPECT_EQ(clicks, 1);
  // The same point measured from the bottom misses it.
  SdlInput::Forward(Mouse(SDL_MOUSEBUTTONDOWN, 100, 1860), screen);
  SdlInput::Forward(Mouse(SDL_MOUSEBUTTONUP, 100, 1860), screen);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlClickTest, ATouchClicksOnceThoughSdlAlsoSendsItAsAMouse) {
  float x = 100.0f / 1080.0f, y = 60.0f / 1920.0f;
  SdlInput::Forward(Finger(SDL_FINGERDOWN, x, y), screen);
  // False means the event was not used: SDL marks mouse events made from touches with this id, and
  // taking them too would click twice.
  EXPECT_FALSE(SdlInput::Forward(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_TOUCH_MOUSEID), screen));
  EXPECT_FALSE(SdlInput::Forward(Mouse(SDL_MOUSEBUTTONUP, 100, 60, SDL_TOUCH_MOUSEID), screen));
  EXPECT_EQ(clicks, 0);
  SdlInput::Forward(Finger(SDL_FINGERUP, x, y), screen);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlClickTest, APressDraggedOffTheButtonDoesNotClick) {
  SdlInput::Forward(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60), screen);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 600;
  move.motion.y = 900;
  EXPECT_TRUE(SdlInput::Forward(move, screen));
  // The release is well outside the button's x range of 40..240, so the press alone must not
  // count.
  SdlInput::Forward(Mouse(SDL_MOUSEBUTTONUP, 600, 900), screen);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine
