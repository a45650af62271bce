/*
 * Draws small UI scenes into a 320 x 240 offscreen window, reads the frame back and tests pixels
 * by position and colour. Each drawing test builds rectangles under one layer, stores a screenshot
 * in the fixture and probes it with y counted from the top, while the UI's own y grows upwards.
 * Shapes, masks, nine-slice panels and text in several scripts are covered this way. The last test
 * draws nothing: it pushes SDL window events and counts the pauses and resumes that reach a
 * component. Tests skip where no window can be opened, and text checks skip without the font.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ui/UITestUtil.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "support/OffscreenWindow.h"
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
  // A null window means the machine cannot provide the needed context, which counts as a skip and
  // not a failure. The newest info line in the log is quoted as the reason when there is one.
  void SetUp() override {
    window = Window::TryOpen("screenshot", kWidth, kHeight);
    if (!window) {
      std::vector<std::string> why = te.log().Messages(LogLevel::Info);
      GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here: " << (why.empty() ? "" : why.back());
    }
  }
  static UIRootOptions Options() {
    UIRootOptions o;
    // The reference size equals the window size, so one canvas unit is one pixel and the rectangle
    // numbers in the tests can be read directly as pixel positions.
    o.referenceResolution = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    return o;
  }
  // Pixel at x from the left, y from the top.
  Rgb At(int x, int y) const {
    // Rows are packed from the top at four bytes a pixel. In a window 320 wide, (12, 12) is pixel
    // 12 * 320 + 12 = 3852 and starts at byte 15408. There is no range check, so shot must be
    // filled and x and y must lie inside the window.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(window->pixelWidth()) + static_cast<size_t>(x)) * 4;
    return {shot[i], shot[i + 1], shot[i + 2]};
  }
  static bool Near(Rgb a, Rgb b) {
    // Each channel may be off by two, which absorbs rounding on the way through the driver: 84
    // matches 86 but not 87.
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  }

  // Member order matters. The harness is built from te, and the window is declared after the
  // driver and the pause, so it is destroyed before them.
  TestEngine te;
  UIHarness ui{te, Options()};
  OffscreenDriver driver;
  DriverLeakPause pause;
  std::unique_ptr<Window> window;
  std::vector<uint8_t> shot;
};

TEST_F(ScreenshotTest, ImagesAndTextAppearWhereTheirRectanglesAre) {
  // The probes below assume one framebuffer pixel per window unit; a scaled framebuffer would
  // shift them all.
  ASSERT_EQ(window->pixelWidth(), kWidth);
  Transform* layer = &ui.layer("UI/Layer");
  // Red box at the top left: x 10..110, y 10..90 from the top.
  auto* red = uitest::MakeRect(te.scene(), layer, "Red", {0, 1}, {0, 1}, {0, 1}, {100, 80}, {10, -10});
  red->gameObject()->AddComponent<Image>()->SetColor(Color::Red());
  // A green-and-blue texture, half filled: only its green half shows, x 10..60, y 150..200 (filtered
  // towards blue near the cut, so the probes stay left of it).
  auto* bar = uitest::MakeRect(te.scene(), layer, "Bar", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 40});
  auto* barImage = bar->gameObject()->AddComponent<Image>();
  // Two texels, opaque green on the left and opaque blue on the right.
  auto texture = std::make_shared<Texture>("gb", 2, 1, std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 255, 255});
  barImage->SetSprite(std::make_shared<Sprite>(Sprite{"gb", {2, 1}, texture}));
  // Half of the 100 pixel width leaves x 10..60, and the texture is cut with it, not squeezed into
  // the smaller box.
  barImage->SetFillAmount(0.5f);
  // White text in a box at the right: x 160..310, y 20..120 from the top.
  auto* label = uitest::MakeRect(te.scene(), layer, "Label", {1, 1}, {1, 1}, {1, 1}, {150, 100}, {-10, -20});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetText("Ore");
  text->SetFontSize(40);
  text->SetRaycastTarget(false);

  shot = window->Screenshot();
  ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight * 4));
  // No shape reaches the bottom right corner, so this pixel is the bare clear colour and serves as
  // the expected value of the probes outside the shapes.
  const Rgb background = At(kWidth - 1, kHeight - 1);
  EXPECT_TRUE(Near(background, {84, 69, 51}));

  struct Probe {
    int x, y;
    Rgb expected;
  };
  // The probes sit close to both sides of the edges: 108 is inside the red box ending at 110 and
  // 113 is outside it. The one at x 75 lies in the bar's rectangle but past the fill's cut at 60,
  // so it must show background.
  for (Probe p : {Probe{12, 12, {255, 0, 0}}, Probe{108, 88, {255, 0, 0}}, Probe{60, 50, {255, 0, 0}},
                  Probe{113, 50, background}, Probe{60, 93, background}, Probe{22, 175, {0, 255, 0}},
                  Probe{30, 175, {0, 255, 0}}, Probe{75, 175, background}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    Rgb got = At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected)) << got.r << " " << got.g << " " << got.b;
  }

  // The skip comes after the shape probes, so those still run on a machine without the font.
  if (!Font::UIFont()) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
  // The text's ink: white pixels only inside the label's box, centred in it.
  int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = At(x, y);
      // All three channels must be bright, which leaves out the red and green shapes, the
      // background and the faint edge pixels of the letters.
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
  // The box centre is (160 + 310) / 2 = 235 across and (20 + 120) / 2 = 70 down. The vertical
  // tolerance is wider because the line is centred by its font metrics and not by the ink of these
  // letters.
  EXPECT_NEAR((minX + maxX) / 2.0, 235.0, 3.0);
  EXPECT_NEAR((minY + maxY) / 2.0, 70.0, 6.0);
  EXPECT_GT(maxX - minX, 50);  // three letters at 40 pixels
}

TEST_F(ScreenshotTest, ARowScrolledHalfOutOfItsListDrawsNothingOutsideTheViewport) {
  Transform* layer = &ui.layer("UI/Layer");
  // Viewport x 60..260, y 60..180 from the top; a red row 200 x 80 whose upper half sticks out above.
  auto* viewport = uitest::MakeRect(te.scene(), layer, "Viewport", {0, 1}, {0, 1}, {0, 1}, {200, 120}, {60, -60});
  viewport->gameObject()->AddComponent<RectMask2D>();
  // The row hangs from the viewport's top left corner by its own bottom left corner. Its bottom is
  // 40 below the viewport's top, so it covers y 20..100 and only 60..100 may show.
  auto* row = uitest::MakeRect(te.scene(), viewport->transform(), "Row", {0, 1}, {0, 1}, {0, 0}, {200, 80}, {0, -40});
  row->gameObject()->AddComponent<Image>()->SetColor(Color::Red());
  // A nested mask cuts a second row to the right half of the viewport.
  auto* inner = uitest::MakeRect(te.scene(), viewport->transform(), "Inner", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {});
  inner->gameObject()->AddComponent<RectMask2D>();
  // Unclipped, this row covers x 10..310 and y 160..200. The inner mask leaves x 160..260 and y
  // 160..180, so it is cut on the left, on the right and at the bottom.
  auto* row2 = uitest::MakeRect(te.scene(), inner->transform(), "Row2", {0, 0}, {0, 0}, {0, 0}, {300, 40}, {-150, -20});
  row2->gameObject()->AddComponent<Image>()->SetColor(Color::Green());

  shot = window->Screenshot();
  int redInside = 0, greenInside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = At(x, y);
      bool red = c.r > 200 && c.g < 60 && c.b < 60;
      bool green = c.g > 200 && c.r < 60 && c.b < 60;
      if (!red && !green) continue;
      bool inViewport = x >= 60 && x < 260 && y >= 60 && y < 180;
      bool inInner = x >= 160 && x < 260 && y >= 60 && y < 180;
      if (red && inViewport) ++redInside;
      if (green && inInner) ++greenInside;
      // Each colour has its own allowed area: green left of x 160 counts as outside even though it
      // is still within the viewport.
      if (!(red ? inViewport : inInner)) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(redInside, 200 * 40);  // the lower half of the row, exactly
  // The exact count also fails when the clip is one pixel too tight, which the check for pixels
  // outside would miss.
  EXPECT_EQ(greenInside, 100 * 20);
  EXPECT_TRUE(Near(At(100, 61), {255, 0, 0}));
  EXPECT_FALSE(Near(At(100, 58), {255, 0, 0}));
}

TEST_F(ScreenshotTest, ANineSlicePanelKeepsItsCornersAtEverySize) {
  Transform* layer = &ui.layer("UI/Layer");
  // A 24 x 24 picture: blue 8-pixel corners, green edges, a red centre.
  std::vector<uint8_t> px;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Both flags set means a corner, one an edge, none the centre.
      bool edgeX = x < 8 || x >= 16, edgeY = y < 8 || y >= 16;
      Rgb c = edgeX && edgeY ? Rgb{0, 0, 255} : edgeX || edgeY ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
      px.insert(px.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    }
  }
  auto texture = std::make_shared<Texture>("slices", 24, 24, std::move(px));
  // The last four values are the borders, matching the 8-pixel corners painted above.
  auto sprite = std::make_shared<Sprite>(Sprite{"slices", {24, 24}, texture, {8, 8, 8, 8}});
  auto* rt = uitest::MakeRect(te.scene(), layer, "Panel", {0, 1}, {0, 1}, {0, 1}, {40, 40}, {20, -20});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetType(Image::Type::Sliced);
  // 24 x 24 is the picture's own size, and the others stretch its middle evenly or unevenly. The
  // largest ends at (300, 220), still inside the window.
  for (Vector2 size : {Vector2{24, 24}, Vector2{40, 40}, Vector2{120, 50}, Vector2{280, 200}}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    // The pivot is the top left corner, so a new size moves only the right and bottom edges and
    // the panel still starts at (20, 20).
    rt->SetSizeDelta(size);
    shot = window->Screenshot();
    const int x0 = 20, y0 = 20, x1 = 20 + static_cast<int>(size.x), y1 = 20 + static_cast<int>(size.y);
    const Rgb blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
    struct Probe {
      int x, y;
      Rgb expected;
    };
    // Each corner is blue 8 pixels in from both sides (probed 2 in, away from the filtered seams).
    for (Probe p : {Probe{x0 + 2, y0 + 2, blue}, Probe{x1 - 3, y0 + 2, blue}, Probe{x0 + 2, y1 - 3, blue},
                    Probe{x1 - 3, y1 - 3, blue}, Probe{x0 + 5, y0 + 5, blue}, Probe{x1 - 6, y1 - 6, blue}}) {
      Rgb got = At(p.x, p.y);
      EXPECT_TRUE(Near(got, p.expected)) << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b;
    }
    // At a width of 40 the stretched middle covers x 28..52, and the probe at 40 is 12 pixels from
    // either seam.
    if (size.x >= 40) {
      for (Probe p : {Probe{(x0 + x1) / 2, y0 + 2, green}, Probe{(x0 + x1) / 2, y1 - 3, green},
                      Probe{x0 + 2, (y0 + y1) / 2, green}, Probe{(x0 + x1) / 2, (y0 + y1) / 2, red}}) {
        Rgb got = At(p.x, p.y);
        EXPECT_TRUE(Near(got, p.expected)) << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b;
      }
    }
  }
}

TEST_F(ScreenshotTest, ALabelInEachScriptDrawsInk) {
  Font* font = Font::UIFont();
  if (!font) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
  Transform* layer = &ui.layer("UI/Layer");
  auto* rt = uitest::MakeRect(te.scene(), layer, "Label", {0, 1}, {0, 1}, {0, 1}, {300, 100}, {10, -10});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetFontSize(36);
  text->SetRaycastTarget(false);
  // The language is set through a static call and would outlast this test, so the old value is
  // kept and put back at the end.
  const std::string before = font->language();
  struct Case {
    const char* language;
    const char* text;
  };
  for (Case c : {Case{"hi", "खुदाई करें"}, Case{"th", "ขุดแร่"}, Case{"ja", "鉱石を掘る"}, Case{"ko", "광석 캐기"}}) {
    SCOPED_TRACE(c.language);
    Font::SetUILanguage(c.language);
    text->SetText(c.text);
    shot = window->Screenshot();
    int ink = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        Rgb p = At(x, y);
        if (p.r < 200 || p.g < 200 || p.b < 200) continue;
        // The condition picks which counter is incremented, here by whether the pixel lies in the
        // label's 300 x 100 box.
        ++(x >= 10 && x < 310 && y >= 10 && y < 110 ? ink : outside);
      }
    }
    // A low floor for ink: it shows that something was drawn for the script, not that the shapes
    // are right.
    EXPECT_GT(ink, 150);
    EXPECT_EQ(outside, 0);
  }
  Font::SetUILanguage(before);
}

/// Counts the application pauses and resumes the engine delivers.
class PauseCounter : public Component {
 public:
  int pauses = 0;
  int resumes = 0;
  // A true argument counts as a pause and a false one as a resume.
  void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

TEST_F(ScreenshotTest, MinimiseAndRestorePauseAndResumeOnceAndClosingDoesNotPause) {
  // The counter hears of window events through the engine, so the window has to be attached before
  // any are pushed.
  window->Attach(te.engine());
  auto* counter = GameObject::Create("Counter")->AddComponent<PauseCounter>();
  // The assertion returns from the lambda only, so after a failed push the test goes on.
  // SDL_PushEvent gives 1 when the event was queued, 0 when it was filtered out.
  auto push = [&](Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  te.Frames(2);  // whatever the driver says about the new window
  // Counts are compared with this baseline, so events the driver sent at opening do not matter.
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
  // Close and quit are queued together and handled in one frame, which must request the quit and
  // leave both counters alone.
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
