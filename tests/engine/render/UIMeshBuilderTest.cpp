/*
 * Builds UI objects in a test scene, turns them into one mesh and inspects its vertices and
 * batches without opening a window. Positions come out in screen pixels with y upwards, after the
 * canvas scale for the current screen size is applied. The tests cover scaling, partial fills,
 * drawing order, visibility, raw textures and text. Order is read from colours: each object gets
 * its own, and the first vertex of each quad tells which object it came from. The fixture keeps
 * one glyph atlas for all builds within a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../ui/UITestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UIMeshBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

class UIMeshBuilderTest : public ::testing::Test {
 protected:
  Transform* layer() { return &ui.layer("UI/Layer"); }
  // The box is centred in its parent and then moved by at, so {200, 100} at {100, 50} has its
  // bottom left corner exactly on the parent's centre.
  Image* MakeImage(Transform* parent, const char* name, Color color, Vector2 size = {200, 100}, Vector2 at = {}) {
    auto* image = uitest::MakeBox(te.scene(), parent, name, size, at)->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
  }
  UIMesh Build() {
    UIMesh mesh;
    // The font may be null here, in which case texts are skipped; tests that need glyphs check for
    // it themselves.
    UIMeshBuilder(Font::UIFont(), &atlas).Build(mesh);
    return mesh;
  }
  static std::vector<Color> QuadColors(const UIMesh& mesh) {
    std::vector<Color> out;
    // A quad has four vertices of one colour, so one in four is enough and the result is in
    // drawing order.
    for (size_t i = 0; i < mesh.vertices().size(); i += 4) out.push_back(mesh.vertices()[i].color);
    return out;
  }

  TestEngine te;
  UIHarness ui{te};
  GlyphAtlas atlas;
};

TEST_F(UIMeshBuilderTest, AnImageCoversItsRectangleInScreenPixelsAtEveryCanvasScale) {
  MakeImage(layer(), "Icon", Color::Red(), {200, 100}, {100, 50});
  struct Case {
    int width;
    int height;
    float scale;  // the canvas scale for a 1080 x 1920 reference
  };
  // These sizes keep the reference's proportions, so the scale is the same by width and by height.
  for (Case c : {Case{1080, 1920, 1.0f}, Case{540, 960, 0.5f}, Case{2160, 3840, 2.0f}}) {
    SCOPED_TRACE(c.width);
    Screen::SetSize(c.width, c.height);
    UIMesh mesh = Build();
    ASSERT_EQ(mesh.quadCount(), 1u);
    Vector2 centre{static_cast<float>(c.width) / 2, static_cast<float>(c.height) / 2};
    const auto& v = mesh.vertices();
    // The corners run bottom left, top left, top right, bottom right. On a 540 x 960 screen the
    // centre is (270, 480) and the opposite corner (370, 530).
    std::vector<Vector2> expected = {centre, centre + Vector2{0, 100} * c.scale, centre + Vector2{200, 100} * c.scale,
                                     centre + Vector2{200, 0} * c.scale};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].position.x, expected[i].x, 1e-3f);
      EXPECT_NEAR(v[i].position.y, expected[i].y, 1e-3f);
    }
    EXPECT_EQ(v[0].color, Color::Red());
    EXPECT_EQ(mesh.batches()[0].source, UISource::White);  // no sprite
  }
}

TEST_F(UIMeshBuilderTest, TheFillCutsTheImageAndItsTextureFromTheRight) {
  Image* image = MakeImage(layer(), "Bar", Color::White(), {400, 40});
  auto texture = std::make_shared<Texture>("bar", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  image->SetSprite(std::make_shared<Sprite>(Sprite{"bar", {400, 40}, texture}));
  struct Case {
    float fill;
    size_t quads;
    float right;  // screen x of the right edge
  };
  // On a screen 1080 wide the bar spans 540 - 200 = 340 to 740. A quarter fill ends at 340 + 100 =
  // 440, and its texture coordinate ends at 0.25, so the picture is cut and not squeezed.
  for (Case c : {Case{1.0f, 1, 740.0f}, Case{0.25f, 1, 440.0f}, Case{0.0f, 0, 0.0f}}) {
    SCOPED_TRACE(c.fill);
    image->SetFillAmount(c.fill);
    UIMesh mesh = Build();
    ASSERT_EQ(mesh.quadCount(), c.quads);
    // An empty fill makes no quad at all, so there are no vertices or batches to read below.
    if (!c.quads) continue;
    const auto& v = mesh.vertices();
    EXPECT_FLOAT_EQ(v[0].position.x, 340.0f);
    EXPECT_FLOAT_EQ(v[2].position.x, c.right);
    EXPECT_FLOAT_EQ(v[3].position.x, c.right);
    EXPECT_FLOAT_EQ(v[2].uv.x, c.fill);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.0f);
    EXPECT_EQ(mesh.batches()[0].texture, texture);
  }
}

TEST_F(UIMeshBuilderTest, CanvasesDrawBySortingOrderThenHierarchyOrder) {
  // Each canvas is an object of its own outside the harness's layer, so only its sorting order
  // places it against that layer.
  auto makeCanvas = [&](const char* name, int order) {
    GameObject* go = te.scene().CreateGameObject(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->SetSortingOrder(order);
    return go->transform();
  };
  const Color parent{1, 0, 0}, child{0, 1, 0}, sibling{0, 0, 1}, below{0.1f, 0, 0}, above{0.2f, 0, 0},
      aboveLater{0.3f, 0, 0};
  Image* p = MakeImage(layer(), "Parent", parent);
  MakeImage(p->transform(), "Child", child);
  MakeImage(layer(), "Sibling", sibling);
  // The creation order differs from the expected one on purpose: Below is made after Above but
  // draws first, while the two canvases at order 5 keep their hierarchy order.
  MakeImage(makeCanvas("Above", 5), "A", above);
  MakeImage(makeCanvas("Below", -1), "B", below);
  MakeImage(makeCanvas("AboveLater", 5), "C", aboveLater);
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{below, parent, child, sibling, above, aboveLater}));

  // Hidden objects, disabled graphics and transparent groups draw nothing; group alpha multiplies.
  te.Get("Above").SetActive(false);
  // Only the image is switched off, not its object, so the child below it must still draw.
  p->SetEnabled(false);
  te.Get("Below/B").AddComponent<CanvasGroup>()->SetAlpha(0.0f);
  // The group's 0.5 multiplies the image's alpha of 1, and the colour channels stay as they are.
  te.Get("UI/Layer/Sibling").AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Color halfSibling{0, 0, 1, 0.5f};
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{child, halfSibling, aboveLater}));
}

TEST_F(UIMeshBuilderTest, ARawImageDrawsItsTexture) {
  auto* raw = uitest::MakeBox(te.scene(), layer(), "Preview", {64, 64})->gameObject()->AddComponent<RawImage>();
  auto texture = std::make_shared<Texture>("preview", 1, 1, std::vector<uint8_t>{0, 0, 0, 255});
  raw->SetTexture(texture);
  UIMesh mesh = Build();
  ASSERT_EQ(mesh.batches().size(), 1u);
  EXPECT_EQ(mesh.batches()[0].texture, texture);
  // Texture rows are stored from the top, so v is 0 at the top corner and 1 at the bottom one.
  EXPECT_EQ(mesh.vertices()[1].uv, Vector2(0, 0));  // top-left corner samples the first row
  EXPECT_EQ(mesh.vertices()[0].uv, Vector2(0, 1));
}

TEST_F(UIMeshBuilderTest, TextGlyphsSitInsideTheirRectangleAndScaleWithTheCanvas) {
  if (!Font::UIFont()) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
  auto* text = uitest::MakeBox(te.scene(), layer(), "Label", {400, 200}, {0, 0})->gameObject()->AddComponent<Text>();
  text->SetText("Hi there");
  text->SetFontSize(40);
  text->SetColor(Color::Green());
  // The height of the ink at full and at half scale, compared after the loop.
  float tallest[2] = {};
  for (int i = 0; i < 2; ++i) {
    float s = i == 0 ? 1.0f : 0.5f;
    Screen::SetSize(static_cast<int>(1080 * s), static_cast<int>(1920 * s));
    UIMesh mesh = Build();
    EXPECT_EQ(mesh.quadCount(), 7u);  // the space draws nothing
    // All letters come from the one atlas, so they share a single batch.
    ASSERT_EQ(mesh.batches().size(), 1u);
    EXPECT_EQ(mesh.batches()[0].source, UISource::Glyphs);
    Vector2 centre{540 * s, 960 * s};
    // The limits start far outside the screen so that the first vertex replaces them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const UIVertex& v : mesh.vertices()) {
      EXPECT_EQ(v.color, Color::Green());
      minX = std::min(minX, v.position.x);
      maxX = std::max(maxX, v.position.x);
      minY = std::min(minY, v.position.y);
      maxY = std::max(maxY, v.position.y);
    }
    EXPECT_GE(minX, centre.x - 200 * s);
    EXPECT_LE(maxX, centre.x + 200 * s);
    // Centred: as much room on the left as on the right, and the ink around the middle line.
    EXPECT_NEAR((minX + maxX) / 2, centre.x, 3.0f);
    EXPECT_NEAR((minY + maxY) / 2, centre.y, 10.0f * s);
    tallest[i] = maxY - minY;
  }
  // Half the scale gives half the height, with two pixels allowed because each size is rasterised
  // on its own.
  EXPECT_NEAR(tallest[1], tallest[0] / 2, 2.0f);
}

TEST_F(UIMeshBuilderTest, WithoutAFontTextsAreLeftOut) {
  auto* text = uitest::MakeBox(te.scene(), layer(), "Label", {400, 200})->gameObject()->AddComponent<Text>();
  text->SetText("Hi");
  MakeImage(layer(), "Icon", Color::Red());
  UIMesh mesh;
  // With neither font nor atlas the text is passed over, and the image after it must still be
  // built.
  UIMeshBuilder(nullptr, nullptr).Build(mesh);
  EXPECT_EQ(QuadColors(mesh), (std::vector<Color>{Color::Red()}));
}

}  // namespace
}  // namespace engine
