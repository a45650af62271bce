/*
 * Exercises an on-screen joystick with simulated fingers and arrow or letter keys, checking the
 * direction it reports along with the background and handle it draws. Finger events act at once,
 * while key changes are followed by a frame before the stick is read. Offsets are in pixels and
 * the background's radius is 100, so a finger 50 from where it pressed means half deflection. The
 * key tests reuse the same touch area and add helpers that change one key and run that frame.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 600 x 600 touch area in the middle of the screen; the stick's background has radius 100.
    RectTransform* area = uitest::MakeBox(te.scene(), &ui.layer("UI/Layer"), "Stick", {600, 600});
    area->gameObject()->AddComponent<Image>();
    background = uitest::MakeBox(te.scene(), area->transform(), "Background", {200, 200});
    handle = uitest::MakeBox(te.scene(), background->transform(), "Handle", {50, 50});
    // Added once its children exist: the first test finds the background already hidden without
    // running a frame.
    stick = area->gameObject()->AddComponent<Joystick>();
    stick->SetHandle(handle);
  }
  EventSystem& es() { return ui.events(); }

  TestEngine te;
  UIHarness ui{te};
  RectTransform* background = nullptr;
  RectTransform* handle = nullptr;
  Joystick* stick = nullptr;
  // Middle of the touch area in screen pixels.
  const Vector2 centre{540, 960};
};

TEST_F(JoystickTest, TheFirstChildShowsWhileHeldAndTheAxesFollowThePointer) {
  EXPECT_FALSE(background->gameObject()->activeSelf());
  // Relative to the centre this is (160, -60), inside the area's half size of 300. The background
  // moves to the finger, so the direction is zero until the finger moves.
  es().PointerDown({700, 900}, 0);
  EXPECT_TRUE(stick->isHeld());
  EXPECT_TRUE(background->gameObject()->activeSelf());
  EXPECT_EQ(background->anchoredPosition(), Vector2(160, -60));  // the background came under the finger
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  // 50 pixels over a radius of 100 gives 0.5, and the handle moves by the same 50.
  es().PointerMove({750, 900}, 0);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  EXPECT_EQ(handle->anchoredPosition(), Vector2(50, 0));
  // 300 pixels up would be a length of 3; the direction is cut to 1 and the handle stops at the
  // rim, 100 from the middle.
  es().PointerMove({700, 1200}, 0);  // beyond the rim: cut to length 1
  EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f);
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 100));

  es().PointerDown({400, 900}, 1);  // a second finger does not take the stick
  // This would read as full left if the stick followed it. Only the pointer that pressed first may
  // steer or release, so pointer 1 going up leaves the stick held.
  es().PointerMove({300, 900}, 1);
  EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f);
  es().PointerUp({300, 900}, 1);
  EXPECT_TRUE(stick->isHeld());

  es().PointerUp({700, 1200}, 0);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
  EXPECT_FALSE(background->gameObject()->activeSelf());
}

TEST_F(JoystickTest, SnappingDeadZoneAndAxisOptions) {
  struct Case {
    const char* name;
    // Movement from the press point in pixels; divided by 100 it is the raw direction, so {30, 90}
    // is (0.3, 0.9).
    Vector2 offset;
    bool snapX, snapY;
    float deadZone;
    Joystick::AxisOptions axes;
    Vector2 direction;
  };
  using A = Joystick::AxisOptions;
  // A snapped axis becomes -1, 0 or 1 depending on the angle. {30, 90} lies about 18 degrees off
  // straight up, so x drops to 0 and y rises to 1; {70, 70} sets both to 1, and the result is not
  // cut back to length 1. The dead zone compares the length: {10, 10} is 0.14, below 0.2, and
  // gives zero, while 0.3 passes through without being rescaled.
  const Case cases[] = {
      {"free", {30, 90}, false, false, 0, A::Both, {0.3f, 0.9f}},
      {"near up snaps x to 0", {30, 90}, true, true, 0, A::Both, {0, 1}},
      {"diagonal", {70, 70}, true, true, 0, A::Both, {1, 1}},
      {"near right snaps y to 0", {90, -20}, true, true, 0, A::Both, {1, 0}},
      {"down left", {-50, -50}, true, true, 0, A::Both, {-1, -1}},
      {"only x snaps", {30, 90}, true, false, 0, A::Both, {0, 0.9f}},
      {"inside the dead zone", {10, 10}, false, false, 0.2f, A::Both, {0, 0}},
      {"past the dead zone", {30, 0}, false, false, 0.2f, A::Both, {0.3f, 0}},
      {"horizontal only", {30, 90}, false, false, 0, A::Horizontal, {0.3f, 0}},
      {"vertical only, snapped", {30, -40}, false, true, 0, A::Vertical, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one stick, so each sets all four options instead of relying on what the last
    // row left.
    stick->SetSnapX(c.snapX);
    stick->SetSnapY(c.snapY);
    stick->SetDeadZone(c.deadZone);
    stick->SetAxisOptions(c.axes);
    es().PointerDown(centre, 0);
    es().PointerMove(centre + c.offset, 0);
    EXPECT_NEAR(stick->Horizontal(), c.direction.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.direction.y, 1e-5f);
    // Letting go recentres the stick, so the next row starts from a new press.
    es().PointerUp(centre + c.offset, 0);
  }
}

TEST_F(JoystickTest, DisablingTheStickLetsGo) {
  es().PointerDown(centre, 0);
  es().PointerMove(centre + Vector2(50, 0), 0);
  // No PointerUp is sent, so disabling alone has to clear the hold, the direction and the
  // background.
  stick->SetEnabled(false);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_FALSE(background->gameObject()->activeSelf());
}

class JoystickKeysTest : public JoystickTest {
 protected:
  // The switch is static and would otherwise stay on for later tests.
  void TearDown() override { Joystick::SetLetterKeysDrive(false); }
  // One frame after a key change, as the window reports keys in the input phase.
  void Press(KeyCode k) {
    Input::HostKeyDown(k);
    te.Frames(1);
  }
  void Lift(KeyCode k) {
    Input::HostKeyUp(k);
    te.Frames(1);
  }
};

TEST_F(JoystickKeysTest, ArrowKeysMoveTheStickAndTheLastReleaseRecentresIt) {
  te.Frames(1);
  Press(KeyCode::UpArrow);
  EXPECT_TRUE(stick->isHeld());
  EXPECT_TRUE(background->gameObject()->activeSelf());
  // A key has no partial travel: one arrow gives full deflection, with the handle on the rim.
  EXPECT_EQ(stick->Direction(), Vector2(0, 1));
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 100));
  Press(KeyCode::RightArrow);  // two keys: the unit diagonal
  // Up and right add to (1, 1), which is divided by its length, the square root of 2.
  EXPECT_NEAR(stick->Horizontal(), 0.70710678f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 0.70710678f, 1e-5f);
  Lift(KeyCode::UpArrow);
  EXPECT_EQ(stick->Direction(), Vector2(1, 0));
  Press(KeyCode::LeftArrow);  // opposite keys cancel, the stick still waits for the last release
  // Right is still down, so the sum is (-1, 0) + (1, 0) = 0. A zero direction therefore does not
  // mean that the stick was released.
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Lift(KeyCode::LeftArrow);
  Press(KeyCode::DownArrow);
  EXPECT_NEAR(stick->Horizontal(), 0.70710678f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), -0.70710678f, 1e-5f);
  Lift(KeyCode::RightArrow);
  Lift(KeyCode::DownArrow);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
  EXPECT_FALSE(background->gameObject()->activeSelf());
}

TEST_F(JoystickKeysTest, LetterKeysSteerOnlyWhereTheyAreNotDevelopmentKeys) {
  te.Frames(1);
  // The switch is off until a test turns it on, so S neither steers nor holds the stick.
  Press(KeyCode::S);
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_FALSE(stick->isHeld());
  Lift(KeyCode::S);
  Joystick::SetLetterKeysDrive(true);
  const std::pair<KeyCode, Vector2> keys[] = {
      {KeyCode::W, {0, 1}}, {KeyCode::A, {-1, 0}}, {KeyCode::S, {0, -1}}, {KeyCode::D, {1, 0}}};
  for (const auto& [key, direction] : keys) {
    Press(key);
    EXPECT_EQ(stick->Direction(), direction);
    // Lifted before the next key goes down, so each direction comes from one key and not from a
    // sum.
    Lift(key);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  }
}

TEST_F(JoystickKeysTest, AFingerOnTheStickWinsOverTheKeys) {
  te.Frames(1);
  Press(KeyCode::UpArrow);
  es().PointerDown(centre, 0);
  es().PointerMove(centre + Vector2(50, 0), 0);
  // Up is still down during this frame, yet it must not overwrite the finger's (0.5, 0).
  te.Frames(1);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  es().PointerUp(centre + Vector2(50, 0), 0);
  // Keys are read once a frame, so the stick goes back to them only after a frame has run.
  te.Frames(1);  // the key still held takes the stick again
  EXPECT_EQ(stick->Direction(), Vector2(0, 1));
  // Leaves no key down at the end of the test.
  Lift(KeyCode::UpArrow);
}

}  // namespace
}  // namespace engine
