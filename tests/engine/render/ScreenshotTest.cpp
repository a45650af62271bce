#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "../ui/UITestUtil.h"
#include "OffscreenWindow.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using rendertest::DriverLeakPause;
using rendertest::OffscreenDriver;

struct Rgb {
  int r, g, b;
};

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::TryOpen("screenshot", kWidth, kHeight);
    if (!window) {
      std::vector<std::string> why = te.log().Messages(LogLevel::Info);
      GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here: " << (why.empty() ? "" : why.back());
    }
  }
  static UIRootOptions Options() {
    UIRootOptions o;
    o.referenceResolution = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    return o;
  }
  // Pixel at x from the left, y from the top.
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(window->pixelWidth()) + static_cast<size_t>(x)) * 4;
    return {shot[i], shot[i + 1], shot[i + 2]};
  }
  static bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

  TestEngine te;
  UIHarness ui{te, Options()};
  OffscreenDriver driver;
  DriverLeakPause pause;
  std::unique_ptr<Window> window;
  std::vector<uint8_t> shot;
};

TEST_F(ScreenshotTest, ImagesAndTextAppearWhereTheirRectanglesAre) {
  ASSERT_EQ(window->pixelWidth(), kWidth);
  Transform* layer = &ui.layer("UI/Layer");
  // Red box at the top left: x 10..110, y 10..90 from the top.
  auto* red = uitest::MakeRect(te.scene(), layer, "Red", {0, 1}, {0, 1}, {0, 1}, {100, 80}, {10, -10});
  red->gameObject()->AddComponent<Image>()->SetColor(Color::Red());
  // A green-and-blue texture, half filled: only its green half shows, x 10..60, y 150..200 (filtered
  // towards blue near the cut, so the probes stay left of it).
  auto* bar = uitest::MakeRect(te.scene(), layer, "Bar", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 40});
  auto* barImage = bar->gameObject()->AddComponent<Image>();
  auto texture = std::make_shared<Texture>("gb", 2, 1, std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 255, 255});
  barImage->SetSprite(std::make_shared<Sprite>(Sprite{"gb", {2, 1}, texture}));
  barImage->SetFillAmount(0.5f);
  // White text in a box at the right: x 160..310, y 20..120 from the top.
  auto* label = uitest::MakeRect(te.scene(), layer, "Label", {1, 1}, {1, 1}, {1, 1}, {150, 100}, {-10, -20});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetText("Ore");
  text->SetFontSize(40);
  text->SetRaycastTarget(false);

  shot = window->Screenshot();
  ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight * 4));
  const Rgb background = At(kWidth - 1, kHeight - 1);
  EXPECT_TRUE(Near(background, {84, 69, 51}));

  struct Probe {
    int x, y;
    Rgb expected;
  };
  for (Probe p : {Probe{12, 12, {255, 0, 0}}, Probe{108, 88, {255, 0, 0}}, Probe{60, 50, {255, 0, 0}},
                  Probe{113, 50, background}, Probe{60, 93, background}, Probe{22, 175, {0, 255, 0}},
                  Probe{30, 175, {0, 255, 0}}, Probe{75, 175, background}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    Rgb got = At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected)) << got.r << " " << got.g << " " << got.b;
  }

  if (!Font::UIFont()) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
  // The text's ink: white pixels only inside the label's box, centred in it.
  int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = At(x, y);
      if (c.r < 200 || c.g < 200 || c.b < 200) continue;
      if (x < 160 || x >= 310 || y < 20 || y >= 120) ++outside;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  ASSERT_GE(maxX, 0) << "no text drawn";
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR((minX + maxX) / 2.0, 235.0, 3.0);
  EXPECT_NEAR((minY + maxY) / 2.0, 70.0, 6.0);
  EXPECT_GT(maxX - minX, 50);  // three letters at 40 pixels
}

/// Counts the application pauses and resumes the engine delivers.
class PauseCounter : public Component {
 public:
  int pauses = 0;
  int resumes = 0;
  void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

TEST_F(ScreenshotTest, MinimiseAndRestorePauseAndResumeOnceAndClosingDoesNotPause) {
  window->Attach(te.engine());
  auto* counter = GameObject::Create("Counter")->AddComponent<PauseCounter>();
  auto push = [&](Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  te.Frames(2);  // whatever the driver says about the new window
  const int pausesBefore = counter->pauses, resumesBefore = counter->resumes;
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_MINIMIZED);  // the window manager may say it twice
  te.Frames(1);
  EXPECT_EQ(counter->pauses - pausesBefore, 1);
  EXPECT_EQ(counter->resumes - resumesBefore, 0);
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_RESTORED);
  te.Frames(1);
  EXPECT_EQ(counter->pauses - pausesBefore, 1);
  EXPECT_EQ(counter->resumes - resumesBefore, 1);
  push(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  te.Frames(1);
  EXPECT_TRUE(te.engine().quitRequested());
  EXPECT_EQ(counter->pauses - pausesBefore, 1) << "closing the window is no trip to the background";
  EXPECT_EQ(counter->resumes - resumesBefore, 1);
}

}  // namespace
}  // namespace engine
