/*
 * Renders small scenes offscreen and compares chosen pixels with colours worked out by hand. The
 * fixture's tests build a scene in te, call Shoot to copy the window's picture into shot, and read
 * it back through At, AtWorld or RowRun. A picture stays as it was taken, so a change to the scene
 * shows only after another Shoot. World points are projected through the test's own camera, which
 * keeps a probe on its target when the camera moves. The last test has no fixture: it makes its
 * own GLES context, drives WorldRenderer directly and reads the framebuffer itself.
 */
#include <SDL.h>
#include <gtest/gtest.h>

// Must stand before the GL header, which looks at it to decide whether to declare prototypes for
// extension functions.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UITestUtil.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UIParticle.h"
#include "engine/render/WorldRenderer.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "support/OffscreenWindow.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;
using rendertest::DriverLeakPause;
using rendertest::OffscreenDriver;

// At and RowRun index the screenshot with these sizes, and the UI's reference resolution is built
// from them, so one canvas unit is one pixel.
constexpr int kWidth = 240;
constexpr int kHeight = 320;

struct Rgb {
  int r, g, b;
};
// Compares each channel on its own, with the tolerance included. Some slack is needed because a
// half-bright channel is 0.5 x 255 = 127.5 and may round either way.
bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A plain world for probes: a sky of known colour, a light straight down, an even grey ambient.
void MakeEnvironment(Scene& scene, float ambient = 0.2f, float light = 0.8f) {
  // The fog test looks this component up again by the object's name.
  GameObject* go = scene.CreateGameObject("Environment");
  auto* env = go->AddComponent<Environment>();
  // 0.2 x 255 = 51, so (0, 0, 51) is what the tests expect wherever nothing was drawn.
  env->skyColor = {0.0f, 0.0f, 0.2f, 1};
  // Sky and ground get the same ambient, so a face's unlit shade does not depend on which way it
  // points.
  env->ambientSky = env->ambientGround = {ambient, ambient, ambient, 1};
  GameObject* sun = scene.CreateGameObject("Sun");
  // The up vector is +z because +y would be parallel to the downward view and leave the roll
  // undefined.
  sun->transform()->LookAt({0, -1, 0}, {0, 0, 1});
  sun->AddComponent<Light>()->SetIntensity(light);
  sun->GetComponent<Light>()->SetColor(Color::White());
}

Camera* MakeCamera(Scene& scene, Vector3 at, Vector3 lookAt, Vector3 up = {0, 1, 0}) {
  GameObject* go = scene.CreateGameObject("Main Camera");
  go->SetTag("MainCamera");
  // The position has to be set before LookAt, since the direction is worked out from where the
  // camera stands.
  go->transform()->SetPosition(at);
  go->transform()->LookAt(lookAt, up);
  return go->AddComponent<Camera>();
}

// The size is the object's scale, so a box of size 2 at the origin has its top face at y = 1.
// Several boxes may be given the same material, which they then share.
MeshRenderer* MakeBox(Scene& scene, const std::string& name, Vector3 at, Vector3 size, std::shared_ptr<Material> m,
                      PrimitiveType shape = PrimitiveType::Box) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(size);
  go->AddComponent<MeshFilter>()->SetMesh(Mesh::Primitive(shape));
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(m));
  return r;
}

std::shared_ptr<Material> Unlit(Color c) { return std::make_shared<Material>("Unlit", c); }

class WorldScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::TryOpen("world", kWidth, kHeight);
    // A skip in SetUp also keeps the test body from running, so Shoot can use window without a
    // null check.
    if (!window) GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL 3.3 window here";
  }
  static UIRootOptions Options() {
    UIRootOptions o;
    o.referenceResolution = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    return o;
  }
  // Replaces the previous picture. It has to run before At, because shot starts out empty.
  void Shoot() { shot = window->Screenshot(); }
  // Pixel at x from the left, y from the top.
  Rgb At(int x, int y) const {
    // Four bytes a pixel, rows from the top: At(2, 2) starts at byte (2 x 240 + 2) x 4 = 1928.
    // There is no bounds check, so x must be 0 to 239 and y 0 to 319.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(kWidth) + static_cast<size_t>(x)) * 4;
    return {shot[i], shot[i + 1], shot[i + 2]};
  }
  // The pixel where a world point lands on the main camera's screen.
  Rgb AtWorld(const Camera& cam, Vector3 p) const {
    // Screen points count y from the bottom and screenshot rows count from the top, hence the
    // flip: a screen y of 160 becomes row 159. The point must project inside the window.
    Vector3 s = cam.WorldToScreenPoint(p);
    return At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  }
  // How many pixels of the middle row are near a colour.
  int RowRun(int y, Rgb c) const {
    // Counts matching pixels anywhere in row y; they need not be next to each other.
    int n = 0;
    for (int x = 0; x < kWidth; ++x) n += Near(At(x, y), c, 8) ? 1 : 0;
    return n;
  }

  // Construction follows this order and destruction reverses it: ui is built from te, and the
  // window closes while the driver and the engine still exist.
  TestEngine te;
  UIHarness ui{te, Options()};
  OffscreenDriver driver;
  [[maybe_unused]] DriverLeakPause pause;
  std::unique_ptr<Window> window;
  std::vector<uint8_t> shot;
};

TEST_F(WorldScreenshotTest, ALitBoxShowsItsShade) {
  MakeEnvironment(te.scene(), 0.2f, 0.8f);
  // Looks straight down, so the up vector is +z, as for the sun.
  Camera* cam = MakeCamera(te.scene(), {0, 6, 0}, {0, 0, 0}, {0, 0, 1});
  MakeBox(te.scene(), "Box", {0, 0, 0}, {2, 2, 2}, std::make_shared<Material>("Lit", Color{0.5f, 0.5f, 0.5f, 1}));
  Shoot();
  // Top face: colour x (ambient + light x cos 0) = 0.5 x (0.2 + 0.8).
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 1, 0}), {128, 128, 128})) << AtWorld(*cam, {0, 1, 0});
  EXPECT_TRUE(Near(At(2, 2), {0, 0, 51})) << "sky " << At(2, 2);
  // A face turned from the light has only the ambient: 0.5 x 0.2.
  cam->transform()->SetPosition({6, 0.2f, 0});
  // Aimed again after the move, since the old rotation still points straight down. The new view is
  // level and faces the box's x = 1 side.
  cam->transform()->LookAt({0, 0.2f, 0});
  Shoot();
  // This face is at right angles to the light, so the cosine is 0 and the light adds nothing: 0.1
  // x 255 = 25.5.
  EXPECT_TRUE(Near(AtWorld(*cam, {1, 0.2f, 0}), {26, 26, 26})) << AtWorld(*cam, {1, 0.2f, 0});
}

TEST_F(WorldScreenshotTest, ANearBoxHidesAFarOne) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  // The far one is drawn first and is larger, so its edges show round the near one.
  MakeBox(te.scene(), "Far", {0, 0, 4}, {4, 4, 1}, Unlit(Color::Blue()));
  MakeBox(te.scene(), "Near", {0, 0, 0}, {1, 1, 1}, Unlit(Color::Red()));
  Shoot();
  // Both boxes lie on this line of sight; z = -0.5 is the near one's front face.
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 0, -0.5f}), {255, 0, 0})) << AtWorld(*cam, {0, 0, -0.5f});
  // The sight line to this point passes x = 1.5 x 4.5 / 8.5 = 0.79 at the near box's front face,
  // which ends at 0.5, so the far box is in plain view.
  EXPECT_TRUE(Near(AtWorld(*cam, {1.5f, 0, 3.5f}), {0, 0, 255})) << AtWorld(*cam, {1.5f, 0, 3.5f});
}

TEST_F(WorldScreenshotTest, ASmallerFieldOfViewDrawsALargerBox) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -8}, {0, 0, 0});
  MakeBox(te.scene(), "Box", {0, 0, 0}, {1, 1, 1}, Unlit(Color::Red()));
  cam->SetFieldOfView(60);
  Shoot();
  // The camera looks at the box's centre, so the middle row cuts through the box at both angles.
  int wide = RowRun(kHeight / 2, {255, 0, 0});
  cam->SetFieldOfView(30);
  Shoot();
  int narrow = RowRun(kHeight / 2, {255, 0, 0});
  // With only a few pixels, an error of one would swing the ratio below too far for its tolerance.
  EXPECT_GT(wide, 5);
  // tan 30 / tan 15 = 2.15 times as large.
  EXPECT_NEAR(static_cast<float>(narrow) / static_cast<float>(wide), 2.15f, 0.2f);
}

TEST_F(WorldScreenshotTest, APreviewCameraDrawsItsLayerIntoATextureThatARawImageShows) {
  MakeEnvironment(te.scene());
  const int preview = LayerMask::NameToLayer("Preview");
  // A fatal check, because the masks below shift by this number and a negative shift is undefined.
  ASSERT_GE(preview, 0);
  Camera* cam = MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  // The main camera draws every layer but the preview one; the preview camera further down gets
  // the opposite mask.
  cam->SetCullingMask(~(1 << preview));
  // The preview model, far off the main view, seen by its own camera: green above, blue below.
  MeshRenderer* top = MakeBox(te.scene(), "Top", {100, 0.6f, 0}, {1, 1, 1}, Unlit(Color::Green()));
  MeshRenderer* bottom = MakeBox(te.scene(), "Bottom", {100, -0.6f, 0}, {1, 1, 1}, Unlit(Color::Blue()));
  // A preview model standing right in front of the main camera, which must not see it.
  MeshRenderer* hidden = MakeBox(te.scene(), "Hidden", {0, 0, 0}, {1, 1, 1}, Unlit(Color::Green()));
  // The layers are what separate the two views: without this line the main camera would draw the
  // hidden box and the preview camera would draw nothing.
  for (MeshRenderer* r : {top, bottom, hidden}) r->gameObject()->SetLayer(preview);
  GameObject* pcGo = te.scene().CreateGameObject("Camera");
  pcGo->transform()->SetPosition({100, 0, -4});
  pcGo->transform()->LookAt({100, 0, 0});
  auto* pc = pcGo->AddComponent<Camera>();
  pc->SetCullingMask(1 << preview);
  pc->SetClearFlags(Camera::ClearFlags::SolidColor);
  // Where the preview camera draws nothing the texture stays transparent, so the sky shows through
  // the raw image at (5, 5).
  pc->SetBackgroundColor(Color::Clear());
  auto rt = std::make_shared<RenderTexture>(256, 256, 16);
  // From here the camera measures itself by its texture, 256 wide, while the main camera keeps the
  // window's 240.
  pc->SetTargetTexture(rt);
  EXPECT_EQ(cam->pixelWidth(), kWidth);
  EXPECT_EQ(pc->pixelWidth(), 256);
  // The raw image fills the top-left 100 x 100 pixels.
  auto* rect = uitest::MakeRect(te.scene(), &ui.layer("UI/Layer"), "Icon", {0, 1}, {0, 1}, {0, 1}, {100, 100});
  auto* raw = rect->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(rt);
  Shoot();
  // Rows 30 and 70 lie on either side of the icon's middle at 50, so a texture shown upside down
  // would swap the two colours and fail both checks.
  EXPECT_TRUE(Near(At(50, 30), {0, 255, 0})) << "preview top " << At(50, 30);
  EXPECT_TRUE(Near(At(50, 70), {0, 0, 255})) << "preview bottom " << At(50, 70);
  EXPECT_TRUE(Near(At(5, 5), {0, 0, 51})) << "the preview's clear is transparent " << At(5, 5);
  // This point falls at the screen's centre, outside the 100-pixel icon, so sky here means that
  // the main camera left the hidden box out.
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 0, -0.5f}), {0, 0, 51})) << "main camera " << AtWorld(*cam, {0, 0, -0.5f});
}

TEST_F(WorldScreenshotTest, AMaterialWrittenByCodeChangesOneRendererOnly) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -6}, {0, 0, 0});
  auto grey = Unlit({0.5f, 0.5f, 0.5f, 1});
  MeshRenderer* left = MakeBox(te.scene(), "Left", {-1, 0, 0}, {1, 1, 1}, grey);
  MakeBox(te.scene(), "Right", {1, 0, 0}, {1, 1, 1}, grey);
  // Both boxes start with the same grey material. Asking for material() rather than the shared one
  // gives the left box its own copy, so the red must not reach the right box.
  left->material()->SetColor("_BaseColor", Color::Red());
  Shoot();
  EXPECT_TRUE(Near(AtWorld(*cam, {-1, 0, -0.5f}), {255, 0, 0})) << AtWorld(*cam, {-1, 0, -0.5f});
  EXPECT_TRUE(Near(AtWorld(*cam, {1, 0, -0.5f}), {128, 128, 128})) << AtWorld(*cam, {1, 0, -0.5f});
}

// Moves its line's texture along at a fixed speed, as the guide line does.
class FlowLine : public Component {
 public:
  void Update() override {
    // Goes through material(), so the offset is written to this renderer's own copy and not to the
    // shared material, which the test checks at its end.
    auto& m = GetComponent<LineRenderer>()->material();
    // Scaled by the frame's time, so the total does not depend on the frame rate: 0.5 a second for
    // half a second gives 0.25.
    m->SetMainTextureOffset({m->mainTextureOffset().x + speed * Time::deltaTime(), 0});
  }
  float speed = 0.5f;
};

TEST_F(WorldScreenshotTest, ALinesTextureHasMovedByItsOffsetAfterHalfASecond) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  GameObject* go = te.scene().CreateGameObject("Line");
  auto* line = go->AddComponent<LineRenderer>();
  // The line starts at x = -2, so a point's distance along it is x + 2.
  line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
  line->SetWidth(1, 1);
  // Red for the first half of each world unit along the line, blue for the second.
  auto stripes = std::make_shared<Texture>(
      "stripes", 4, 1, std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
  auto m = std::make_shared<Material>("Unlit", Color::White());
  m->SetMainTexture(stripes);
  line->SetSharedMaterial(m);
  go->AddComponent<FlowLine>();
  // 2.375 units along: in the red half, a quarter of a unit before the blue one.
  Vector3 probe{0.375f, 0, 0};
  // Taken before any frame has run, so the offset is still 0.
  Shoot();
  EXPECT_TRUE(Near(AtWorld(*cam, probe), {255, 0, 0}, 40)) << AtWorld(*cam, probe);
  te.Seconds(0.5);
  EXPECT_NEAR(line->material()->mainTextureOffset().x, 0.25f, 0.01f);
  Shoot();
  // 0.375 + 0.25 = 0.625, which lies in the blue half. Both values are centres of texels in a row
  // of four, so filtering between neighbours does not blur the two colours there.
  EXPECT_TRUE(Near(AtWorld(*cam, probe), {0, 0, 255}, 40)) << AtWorld(*cam, probe);
  EXPECT_EQ(m->mainTextureOffset().x, 0.0f) << "the shared material stays as it was";
}

TEST_F(WorldScreenshotTest, AWorldLabelFacesTheCamera) {
  if (!Font::UIFont()) GTEST_SKIP() << "no UI font installed";
  MakeEnvironment(te.scene());
  GameObject* go = te.scene().CreateGameObject("Label");
  auto* label = go->AddComponent<TextMesh>();
  label->SetText("HHHH");
  label->SetSize(0.8f);
  // The width of the label's white pixels on the middle row, seen from a camera at an angle.
  auto width = [&](float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    // Places the camera on a circle of radius 5 round the label: 0 degrees gives (0, 0, -5) and 70
    // gives about (4.7, 0, -1.7).
    Camera* cam = MakeCamera(te.scene(), {std::sin(a) * 5, 0, -std::cos(a) * 5}, {0, 0, 0});
    Shoot();
    // Each call makes another camera, so this one is switched off before the next call takes its
    // picture.
    cam->gameObject()->SetActive(false);
    int n = 0;
    // Takes the widest of 41 rows. Most rows of an H cross only its two uprights, and the row of
    // the crossbar need not be the exact middle one.
    for (int y = kHeight / 2 - 20; y <= kHeight / 2 + 20; ++y) n = std::max(n, RowRun(y, {255, 255, 255}));
    return n;
  };
  int headOn = width(0);
  EXPECT_GT(headOn, 20);
  EXPECT_NEAR(width(70), headOn, headOn / 10 + 2) << "turned to the camera";
  label->SetFaceCamera(false);
  // Seen at 70 degrees, a fixed label shrinks to about cos 70 = 0.34 of its width, well below the
  // half tested here.
  EXPECT_LT(width(70), headOn / 2) << "a fixed label seen from the side is foreshortened";
}

TEST_F(WorldScreenshotTest, FiveHundredItemsOfOneMeshAndMaterialDrawInOneCall) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 20, -20}, {0, 0, 0});
  // One material object serves all the items; this sharing is what lets them go out in a single
  // call.
  auto gold = std::make_shared<Material>("Lit", Color{0.99f, 0.8f, 0.18f, 1});
  for (int i = 0; i < 500; ++i) {
    // A grid of 25 columns and 20 rows, one unit apart: item 0 is at (-12, 0, -10) and item 499 at
    // (12, 0, 9).
    MakeBox(te.scene(), "Item", {static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25) - 10},
            {0.3f, 0.3f, 0.3f}, gold);
  }
  // A renderer of the test's own, so that its counts for the last frame can be read; Shoot below
  // takes its picture through the window.
  WorldRenderer renderer(nullptr);
  renderer.Draw(kWidth, kHeight);
  EXPECT_EQ(renderer.lastFrame().drawCalls, 1);
  EXPECT_EQ(renderer.lastFrame().instances, 500);
  Shoot();
  // The probe is the top of item 262, at x = 0 and z = 0. It need only differ from the sky, since
  // the exact lit gold is not what is tested.
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 0.15f, 0}), {0, 0, 51}, 3) == false) << "items drawn";
}

TEST_F(WorldScreenshotTest, ParticlesDrawAsQuadsFacingTheCamera) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  GameObject* go = te.scene().CreateGameObject("Puff");
  auto* ps = go->AddComponent<ParticleSystem>();
  // With no automatic play, the single particle from Emit is the only one, and a start speed of 0
  // keeps it at the origin.
  ps->SetPlayOnAwake(false);
  ps->SetStartSpeed(0);
  ps->SetStartSize(1.5f);
  ps->SetStartColor(Color::Red());
  ps->Emit(1);
  ps->SetSharedMaterial(std::make_shared<Material>("Particles", Color::White()));
  Shoot();
  Rgb centre = AtWorld(*cam, {0, 0, 0});
  // The sky has no red, so a high red can only come from the particle. The bounds are loose to
  // leave room for blending.
  EXPECT_GT(centre.r, 200) << centre;
  EXPECT_LT(centre.b, 60) << centre;
}

TEST_F(WorldScreenshotTest, ABlobShadowDarkensTheGroundAndFogFadesFarThings) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 8, -0.01f}, {0, 0, 0}, {0, 0, 1});
  MakeBox(te.scene(), "Ground", {0, 0, 0}, {20, 1, 20}, Unlit({0.5f, 0.5f, 0.5f, 1}), PrimitiveType::Plane);
  // A small body high above the ground: its shadow spreads round the point below it.
  MeshRenderer* body = MakeBox(te.scene(), "Body", {2, 3, 0}, {0.2f, 0.2f, 0.2f}, Unlit(Color::Red()));
  body->SetShadowRadius(1.0f);
  Shoot();
  // Seen from 8 up, the body at height 3 appears over x = 2 x 8 / 5 = 3.2 on the ground. At 2.3
  // the camera therefore sees bare ground, 0.3 from the shadow's centre.
  Rgb under = AtWorld(*cam, {2.3f, 0, 0});
  // Four units from the shadow's centre, well outside its radius of 1, so the ground keeps its own
  // colour.
  Rgb away = AtWorld(*cam, {-2, 0, 0});
  EXPECT_TRUE(Near(away, {128, 128, 128})) << away;
  EXPECT_LT(under.r, 110) << under;
  auto& env = te.Get<Environment>("Environment");
  env.fog = true;
  env.fogColor = Color::White();
  env.fogStart = 1;
  // The probed ground is at least 8 units from the camera, past the fog's end at 6, so its grey
  // must give way fully to white.
  env.fogEnd = 6;
  Shoot();
  EXPECT_TRUE(Near(AtWorld(*cam, {-2, 0, 0}), {255, 255, 255})) << "ground 8 units off is all fog";
}

TEST_F(WorldScreenshotTest, ACanvasParticleSystemDrawsOnItsCanvasNotInTheWorld) {
  MakeEnvironment(te.scene());
  MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  // Centred 60 pixels from the bottom-left corner.
  auto* rect =
      uitest::MakeRect(te.scene(), &ui.layer("UI/Layer"), "Coins", {0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 10}, {60, 60});
  auto* ps = rect->gameObject()->AddComponent<ParticleSystem>();
  ps->SetPlayOnAwake(false);
  ps->SetStartSpeed(0);
  // In canvas units, so the particle reaches 20 pixels from its centre. Taken as world units, 40
  // would dwarf the scene.
  ps->SetStartSize(40);
  ps->SetStartColor(Color::Red());
  ps->Emit(1);
  rect->gameObject()->AddComponent<UIParticle>();
  EXPECT_TRUE(ps->drawnOnCanvas());
  Shoot();
  // The rect's centre is 60 pixels up from the bottom, and At counts from the top, so the row is
  // 320 - 60 = 260.
  EXPECT_TRUE(Near(At(60, kHeight - 60), {255, 0, 0}, 10)) << At(60, kHeight - 60);
  // 40 pixels above the centre, twice the particle's reach, so the sky must show.
  EXPECT_TRUE(Near(At(60, kHeight - 100), {0, 0, 51})) << At(60, kHeight - 100);
}

TEST_F(WorldScreenshotTest, AWorldCanvasDrawsInTheWorldAndANearerBoxHidesIt) {
  MakeEnvironment(te.scene());
  Camera* cam = MakeCamera(te.scene(), {0, 0, -5}, {0, 0, 0});
  MakeBox(te.scene(), "Wall", {0, 0, 3}, {6, 6, 1}, Unlit(Color::Blue()));
  // A 200 x 100 unit canvas scaled to 2 x 1 world units, turned a little about the vertical axis
  // so its quads are really placed by its world matrix.
  RectTransform* sign =
      uitest::MakeRect(te.scene(), nullptr, "Sign", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
  sign->gameObject()->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
  sign->SetSizeDelta({200, 100});  // an overlay canvas sized it to the screen until now
  Transform* st = sign->transform();
  st->SetPosition({0, 0, 0});
  st->SetEulerAngles({0, -30, 0});  // its right edge turns away from the camera
  st->SetLocalScale({0.01f, 0.01f, 0.01f});
  // Anchors from corner to corner with no extra size make the fill cover the whole sign.
  RectTransform* fill = uitest::MakeRect(te.scene(), st, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  fill->gameObject()->AddComponent<Image>()->SetColor(Color::Green());
  Shoot();
  // Inside the turned rectangle, above it, and past its right edge (which unturned would reach there).
  Vector3 inside = st->TransformPoint({90, 40, 0});
  EXPECT_TRUE(Near(AtWorld(*cam, inside), {0, 255, 0})) << AtWorld(*cam, inside);
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 0.7f, 0}), {0, 0, 255})) << AtWorld(*cam, {0, 0.7f, 0});
  // Across the screen this point lies at 0.996 / 5.575 = 0.179 of its depth. The turned edge ends
  // at 0.866 / 5.5 = 0.157, while an unturned one would reach 1 / 5 = 0.2 and cover it.
  EXPECT_TRUE(Near(AtWorld(*cam, st->TransformPoint({115, 0, 0})), {0, 0, 255}));

  MakeBox(te.scene(), "Crate", {0, 0, -1.5f}, {0.6f, 0.6f, 0.6f}, Unlit(Color::Red()));
  Shoot();
  EXPECT_TRUE(Near(AtWorld(*cam, {0, 0, -1.8f}), {255, 0, 0})) << AtWorld(*cam, {0, 0, -1.8f});
  // The crate's front covers up to 0.3 / 3.2 = 0.09 sideways, and this point lies at about 0.78 /
  // 5.45 = 0.14, so the crate does not hide it.
  EXPECT_TRUE(Near(AtWorld(*cam, inside), {0, 255, 0})) << "the rest of the sign still shows";
}

// The same world drawn by the ES 3.0 flavour of the shaders in a GLES context, as on phones.
TEST(WorldScreenshotGles, ALitBoxShowsItsShadeUnderGles3) {
  OffscreenDriver driver;
  [[maybe_unused]] DriverLeakPause pause;
  TestEngine te;
  // SDL counts these calls, so each way out after a success has to pair it with one
  // SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  // The attributes must be set before the window is made, because SDL reads them when it creates
  // the window and its context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_Window* w = SDL_CreateWindow("gles", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
  SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!ctx) {
    // Copied before the clean-up, since later SDL calls may replace the message.
    std::string why = SDL_GetError();
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL ES 3.0 context: " << why;
  }
  // Creating the context also made it current, which glGetString needs.
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_NE(version.find("OpenGL ES 3"), std::string::npos) << version;
  // No Window is opened here, so the size is set by hand; WorldToScreenPoint has to work in the
  // same 64 x 64 pixels that are read back.
  Screen::SetSize(64, 64);
  MakeEnvironment(te.scene(), 0.2f, 0.8f);
  Camera* cam = MakeCamera(te.scene(), {0, 6, 0}, {0, 0, 0}, {0, 0, 1});
  MakeBox(te.scene(), "Box", {0, 0, 0}, {2, 2, 2}, std::make_shared<Material>("Lit", Color{0.5f, 0.5f, 0.5f, 1}));
  std::vector<uint8_t> px(64 * 64 * 4);
  {
    // The block ends the renderer's life while the context still exists, so its GL objects can be
    // released before the context is deleted.
    WorldRenderer renderer(nullptr, WorldRenderer::Options{true});
    glViewport(0, 0, 64, 64);
    renderer.Draw(64, 64);
    glFinish();
    // A row is 64 x 4 = 256 bytes, a multiple of GL's default row alignment of 4, so the rows are
    // packed without gaps.
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(te.Errors(), std::vector<std::string>{});
  }
  Vector3 s = cam->WorldToScreenPoint({0, 1, 0});
  // Unlike AtWorld this needs no flip, since both sides count from the bottom. A point at (32, 32)
  // starts at byte (32 x 64 + 32) x 4 = 8320.
  size_t i = (static_cast<size_t>(s.y) * 64 + static_cast<size_t>(s.x)) * 4;  // rows from the bottom
  EXPECT_TRUE(Near({px[i], px[i + 1], px[i + 2]}, {128, 128, 128})) << Rgb{px[i], px[i + 1], px[i + 2]};
  EXPECT_TRUE(Near({px[0], px[1], px[2]}, {0, 0, 51}));
  // Torn down in the reverse of the order of creation: context, window, subsystem.
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
