/*
 * Checks how key events from the host turn into the held, pressed and released answers that
 * components see in each frame. Events are fed in between frames, directly or as SDL events, and
 * take effect for the frame that runs next. The keyboard is static state shared by the whole
 * process, so each test that feeds keys creates an engine first, which starts it clear.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/SdlInput.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;

// Records what Update saw of one key, frame by frame.
class KeyProbe : public Component {
 public:
  void Update() override {
    seen.push_back({Input::GetKey(KeyCode::S), Input::GetKeyDown(KeyCode::S), Input::GetKeyUp(KeyCode::S)});
  }
  struct Seen {
    bool held, down, up;
    // Lets the whole recorded list be compared with the expected one in a single check.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
};

TEST(InputTest, HeldPressedAndReleasedAsEachFrameSeesThem) {
  TestEngine te;
  auto* probe = te.scene().CreateGameObject("Probe")->AddComponent<KeyProbe>();
  te.Frames(1);
  Input::HostKeyDown(KeyCode::S);
  te.Frames(2);
  Input::HostKeyDown(KeyCode::S);  // the host's auto-repeat is not a new press
  te.Frames(1);
  Input::HostKeyUp(KeyCode::S);
  te.Frames(2);
  Input::HostKeyDown(KeyCode::S);  // tapped between two frames: pressed, released, not held
  Input::HostKeyUp(KeyCode::S);
  te.Frames(1);
  using S = KeyProbe::Seen;
  // One row per frame, as held, down, up: idle, pressed, still held, auto-repeat, released, idle,
  // tapped. The tap sets down and up together in one frame, with held false.
  const std::vector<S> expected = {{false, false, false}, {true, true, false},  {true, false, false},
                                   {true, false, false},  {false, false, true}, {false, false, false},
                                   {false, true, true}};
  EXPECT_EQ(probe->seen, expected);
}

// The first engine is destroyed with the key still down, so the second would inherit it if
// creating an engine did not clear the keyboard.
TEST(InputTest, ANewEngineStartsWithNoKeyHeld) {
  {
    TestEngine te;
    Input::HostKeyDown(KeyCode::UpArrow);
    te.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
  }
  TestEngine te;
  EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
  // None and Count can be passed as key codes too and must simply answer false.
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
}

// Keypad Enter shares a code with Return, and a key without a counterpart, such as F1, gives None.
TEST(InputTest, SdlKeysMapToTheGameKeys) {
  const std::pair<int, KeyCode> cases[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_s, KeyCode::S},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_F1, KeyCode::None},
  };
  for (const auto& [sym, key] : cases) EXPECT_EQ(SdlInput::KeyFromSdl(sym), key) << sym;
}

TEST(InputTest, SdlKeyEventsReachTheKeyboard) {
  TestEngine te;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_d;
  EXPECT_TRUE(SdlInput::Forward(e, {}));
  te.Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  // Only the type changes; the event still carries the D key from above.
  e.type = SDL_KEYUP;
  EXPECT_TRUE(SdlInput::Forward(e, {}));
  te.Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
}

}  // namespace
}  // namespace engine
