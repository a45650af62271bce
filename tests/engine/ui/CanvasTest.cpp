/*
 * Checks the arithmetic that links screen pixels, canvas units and world space. The tests set a
 * screen size or place a camera, build a root canvas, and compare its scale, its corners or a
 * projected point with values worked out by hand. Overlay canvases are measured directly in
 * pixels, camera canvases through rays from their camera. The screen size is shared by all tests,
 * so the fixture puts it back after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIRoot.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUIComponents(); }
  // Screen is static state that outlives the fixture; without this a test would inherit the size
  // set by the one before.
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  // A match of 0 scales by the width ratio, 1 by the height ratio, and values between blend the
  // two.
  Canvas* MakeCanvas(Vector2 reference, float match) {
    GameObject* go = te.scene().CreateGameObject("Canvas");
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->SetReferenceResolution(reference);
    c->SetMatchWidthOrHeight(match);
    return c;
  }
  TestEngine te;
};

TEST_F(CanvasTest, ScaleFactorMatchesTheReferenceResolution) {
  struct Case {
    int w, h;
    Vector2 reference;
    float match;
    float scale;
  };
  // On a 2160 x 1920 screen with a 1080 x 1920 reference the width ratio is 2 and the height ratio
  // 1. Halfway gives the geometric mean, the square root of 2, not 1.5. A zero reference cannot be
  // divided by and gives scale 1.
  const Case cases[] = {
      {1080, 1920, {1080, 1920}, 0.5f, 1.0f},
      {540, 960, {1080, 1920}, 0.0f, 0.5f},
      {2160, 1920, {1080, 1920}, 0.0f, 2.0f},
      {2160, 1920, {1080, 1920}, 1.0f, 1.0f},
      {2160, 1920, {1080, 1920}, 0.5f, std::sqrt(2.0f)},
      {800, 600, {0, 0}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    Canvas* canvas = MakeCanvas(c.reference, c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The canvas is measured in its own units, screen pixels divided by scale: 540 pixels at scale
    // 0.5 are 1080 units.
    Vector2 size = canvas->rectTransform()->size();
    EXPECT_NEAR(size.x, static_cast<float>(c.w) / c.scale, 1e-2f);
    EXPECT_NEAR(size.y, static_cast<float>(c.h) / c.scale, 1e-2f);
  }
}

TEST_F(CanvasTest, AnOverlayCanvasPutsItsUnitsOnScreenPixels) {
  Screen::SetSize(540, 960);
  Canvas* canvas = MakeCanvas({1080, 1920}, 0.5f);
  // Anchors and pivot all at {1, 1} pin the box's top right corner to the canvas's, so it grows
  // left and down from there.
  RectTransform* box = uitest::MakeRect(te.scene(), canvas->transform(), "Box", {1, 1}, {1, 1}, {1, 1}, {200, 100});
  auto corners = box->GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 540, 1e-3f);  // top right of the box at the top right of the screen
  EXPECT_NEAR(corners[2].y, 960, 1e-3f);
  EXPECT_NEAR(corners[0].x, 440, 1e-3f);  // 200 canvas units are 100 pixels at scale 0.5
  EXPECT_NEAR(corners[0].y, 910, 1e-3f);
  EXPECT_EQ(canvas->eventCamera(), nullptr);

  Screen::SetSize(1080, 1920);  // the next frame's layout follows the screen
  te.Frames(1);
  // At scale 1 the 200 units are 200 pixels, so the left edge moves to 1080 - 200 = 880.
  corners = box->GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 1080, 1e-3f);
  EXPECT_NEAR(corners[0].x, 880, 1e-3f);
}

TEST_F(CanvasTest, ACameraCanvasFillsItsCamerasViewAtThePlaneDistance) {
  GameObject* camGo = te.scene().CreateGameObject("Camera");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->SetFieldOfView(60);
  Canvas* canvas = MakeCanvas({1080, 1920}, 0.5f);
  canvas->SetPlaneDistance(100);
  canvas->SetWorldCamera(cam);
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->eventCamera(), cam);
  // The camera stands at the origin and looks along +z, so the plane distance is the canvas's z.
  EXPECT_NEAR(canvas->transform()->position().z, 100, 1e-3f);

  RectTransform* rt = canvas->rectTransform();
  Vector2 local;
  // Local points count from the middle of the canvas: pixel (1080, 1920) less the centre (540,
  // 960) gives (540, 960), and (270, 480) gives (-270, -480).
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {1080, 1920}, cam, local));
  EXPECT_NEAR(local.x, 540, 0.05f);
  EXPECT_NEAR(local.y, 960, 0.05f);
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {270, 480}, cam, local));
  EXPECT_NEAR(local.x, -270, 0.05f);
  EXPECT_NEAR(local.y, -480, 0.05f);
  // A rectangle behind the camera cannot be hit through it.
  camGo->transform()->SetLocalEulerAngles({0, 180, 0});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {540, 960}, cam, local));
}

TEST_F(CanvasTest, WorldToScreenProjectsThroughTheCameraWithDepth) {
  GameObject* camGo = te.scene().CreateGameObject("Camera");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->SetFieldOfView(90);
  Vector3 ahead = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 540, 1e-3f);
  EXPECT_NEAR(ahead.y, 960, 1e-3f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  // At 90 degrees the top edge at depth 10 is 10 up.
  Vector3 top = cam->WorldToScreenPoint({0, 10, 10});
  EXPECT_NEAR(top.y, 1920, 1e-2f);
  // A negative z is what marks a point behind the camera; x and y alone do not show it.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
  // With no camera, world units are taken as pixels and z is dropped.
  Vector2 flat = RectTransformUtility::WorldToScreenPoint(nullptr, {12, 34, 56});
  EXPECT_EQ(flat, Vector2(12, 34));
  // A point on the ray through a screen point projects back onto it.
  camGo->transform()->SetPosition({3, -2, 1});
  camGo->transform()->SetLocalEulerAngles({20, 35, 0});
  // The camera is moved and turned first so that both parts of its transform count. The distance
  // of 25 is arbitrary, as every point ahead on the ray falls on the same pixel.
  Ray ray = cam->ScreenPointToRay({900, 300});
  Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(25));
  EXPECT_NEAR(back.x, 900, 0.05f);
  EXPECT_NEAR(back.y, 300, 0.05f);
}

}  // namespace
}  // namespace engine
