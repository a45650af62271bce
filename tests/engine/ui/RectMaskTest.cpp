/*
 * Checks the quads that images produce when they are clipped by rectangular masks, nine-sliced,
 * partly filled or tiled, and how sprite borders are read from PNG data. Build makes a fresh mesh
 * from the current scene, so a test can change a rectangle and build again to see the effect.
 * Vertices come in fours per quad, and the tests rely on their order: 0 is the bottom left, 1 the
 * top left and 2 the top right. Touches are checked against the same masks, and the border test
 * stands apart, working on bytes without a scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UITestUtil.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/UIMeshBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

// Screen bounds of the quads of a mesh.
struct Bounds {
  // The box starts inside out, so the first vertex replaces all four values. A mesh without
  // vertices leaves it that way.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// Takes in every quad of the mesh, so it suits scenes in which all the quads belong to the image
// under test.
Bounds BoundsOf(const UIMesh& mesh) {
  Bounds b;
  for (const UIVertex& v : mesh.vertices()) {
    b.x0 = std::min(b.x0, v.position.x);
    b.x1 = std::max(b.x1, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

class RectMaskTest : public ::testing::Test {
 protected:
  Transform* layer() { return &ui.layer("UI/Layer"); }
  UIMesh Build() {
    UIMesh mesh;
    // Both arguments are null; the scenes built here hold images and no text.
    UIMeshBuilder(nullptr, nullptr).Build(mesh);
    return mesh;
  }
  TestEngine te;
  UIHarness ui{te};
  const Vector2 centre{540, 960};
};

TEST_F(RectMaskTest, ARowHalfOutOfItsViewportIsCutAtTheEdgeWithItsTexture) {
  // Viewport 400 x 300 around the centre: x 340..740, y 810..1110.
  RectTransform* viewport = uitest::MakeBox(te.scene(), layer(), "Viewport", {400, 300});
  viewport->gameObject()->AddComponent<RectMask2D>();
  // A row 400 x 100 whose upper half is above the viewport: y 1060..1160.
  RectTransform* row = uitest::MakeBox(te.scene(), viewport->transform(), "Row", {400, 100}, {0, 150});
  auto* image = row->gameObject()->AddComponent<Image>();
  // A single white pixel is enough, as only the texture coordinates are checked. The sprite's own
  // size is 4 x 4, and the empty last field means no border.
  image->SetSprite(std::make_shared<Sprite>(
      Sprite{"row", {4, 4}, std::make_shared<Texture>("row", 1, 1, std::vector<uint8_t>{255, 255, 255, 255}), {}}));
  UIMesh mesh = Build();
  ASSERT_EQ(mesh.quadCount(), 1u);
  Bounds b = BoundsOf(mesh);
  // The row's centre is at 960 + 150 = 1110, which is also the viewport's top edge, so just its
  // lower 50 units remain.
  EXPECT_FLOAT_EQ(b.y0, 1060.0f);
  EXPECT_FLOAT_EQ(b.y1, 1110.0f);
  EXPECT_FLOAT_EQ(b.x0, 340.0f);
  EXPECT_FLOAT_EQ(b.x1, 740.0f);
  // Texture rows run from the top: the cut keeps the lower half of the picture.
  EXPECT_FLOAT_EQ(mesh.vertices()[1].uv.y, 0.5f);
  // The vertical texture coordinate is 1 at the bottom and falls upwards. With the upper half cut
  // away, the top vertices stop at 0.5 instead of 0.
  EXPECT_FLOAT_EQ(mesh.vertices()[0].uv.y, 1.0f);

  // The row now spans y 1310 to 1410, beyond the viewport's top at 1110. It must give no quad at
  // all, not one of zero height.
  row->SetAnchoredPosition({0, 400});  // wholly out of view: nothing drawn
  EXPECT_EQ(Build().quadCount(), 0u);
}

TEST_F(RectMaskTest, NestedMasksShowOnlyWhereBothOverlap) {
  RectTransform* outer = uitest::MakeBox(te.scene(), layer(), "Outer", {400, 400});  // x 340..740
  outer->gameObject()->AddComponent<RectMask2D>();
  RectTransform* inner = uitest::MakeBox(te.scene(), outer->transform(), "Inner", {400, 400}, {200, 200});
  inner->gameObject()->AddComponent<RectMask2D>();  // x 540..940, y 960..1360
  // Centred on the inner mask at (740, 1160), the content reaches past both masks on every side,
  // so its drawn edges come from the masks alone.
  RectTransform* content = uitest::MakeBox(te.scene(), inner->transform(), "Content", {1000, 1000});
  content->gameObject()->AddComponent<Image>();
  RectTransform* sibling = uitest::MakeBox(te.scene(), layer(), "After", {50, 50}, {500, 0});
  sibling->gameObject()->AddComponent<Image>();  // outside every mask: drawn whole

  UIMesh mesh = Build();
  ASSERT_EQ(mesh.quadCount(), 2u);
  const auto& v = mesh.vertices();
  Bounds first;
  // Only the first four vertices are measured. BoundsOf would also take in the sibling, which is
  // drawn second.
  for (int i = 0; i < 4; ++i) {
    first.x0 = std::min(first.x0, v[static_cast<size_t>(i)].position.x);
    first.x1 = std::max(first.x1, v[static_cast<size_t>(i)].position.x);
    first.y0 = std::min(first.y0, v[static_cast<size_t>(i)].position.y);
    first.y1 = std::max(first.y1, v[static_cast<size_t>(i)].position.y);
  }
  // The overlap runs from the inner mask's left and bottom (540, 960) to the outer mask's right
  // and top (740, 1160).
  EXPECT_FLOAT_EQ(first.x0, 540.0f);
  EXPECT_FLOAT_EQ(first.x1, 740.0f);
  EXPECT_FLOAT_EQ(first.y0, 960.0f);
  EXPECT_FLOAT_EQ(first.y1, 1160.0f);
  // Vertex 4 starts the second quad: 540 + 500 - 25 = 1015. A clip rectangle left over from the
  // masks would have removed this quad.
  EXPECT_FLOAT_EQ(v[4].position.x, 1015.0f);  // the sibling's own corner, uncut

  // The inner mask now covers x 940 to 1340, clear of the outer one, which ends at 740. The one
  // quad left is the sibling.
  inner->SetAnchoredPosition({600, 0});  // no overlap left: nothing of the content
  EXPECT_EQ(Build().quadCount(), 1u);
}

TEST_F(RectMaskTest, TouchesOnWhatAMaskHidesPassThrough) {
  RectTransform* back = uitest::MakeBox(te.scene(), layer(), "Back", {1080, 1920});
  back->gameObject()->AddComponent<Image>();
  RectTransform* viewport = uitest::MakeBox(te.scene(), layer(), "Viewport", {400, 300});
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* row = uitest::MakeBox(te.scene(), viewport->transform(), "Row", {400, 100}, {0, 150});
  row->gameObject()->AddComponent<Image>();
  auto top = [&](Vector2 p) {
    RaycastResult r = ui.events().Raycast(p);
    return r.isValid() ? r.gameObject->name() : "";
  };
  EXPECT_EQ(top(centre + Vector2{0, 120}), "Row");   // the visible half
  // y = 1140 lies inside the row (1060 to 1160) but above the viewport's edge at 1110, so the
  // touch goes on to Back. With the mask disabled, the same point hits the row.
  EXPECT_EQ(top(centre + Vector2{0, 180}), "Back");  // the hidden half
  viewport->GetComponent<RectMask2D>()->SetEnabled(false);
  EXPECT_EQ(top(centre + Vector2{0, 180}), "Row");
}

TEST_F(RectMaskTest, ANineSliceKeepsItsCornersAtEverySize) {
  RectTransform* rt = uitest::MakeBox(te.scene(), layer(), "Panel", {200, 100});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetType(Image::Type::Sliced);
  auto texture = std::make_shared<Texture>("panel", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  // A 96 x 96 picture with borders of 32 leaves a 32 x 32 middle, so each of the nine cells covers
  // a third of the picture per axis.
  image->SetSprite(std::make_shared<Sprite>(Sprite{"panel", {96, 96}, texture, {32, 32, 32, 32}}));
  struct Case {
    Vector2 size;
    Vector2 corner;  // the drawn bottom-left corner's sides
    size_t quads;
  };
  // An axis too short for both borders shrinks them alike; the middle cells then vanish.
  for (Case c : {Case{{200, 100}, {32, 32}, 9}, Case{{96, 96}, {32, 32}, 9}, Case{{600, 70}, {32, 32}, 9},
                 Case{{200, 40}, {32, 20}, 6}, Case{{40, 40}, {20, 20}, 4}}) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
    rt->SetSizeDelta(c.size);
    UIMesh mesh = Build();
    ASSERT_EQ(mesh.quadCount(), c.quads);
    const UIVertex* first = &mesh.vertices()[0];  // the bottom-left corner cell
    const Vector2 origin = centre - c.size * 0.5f;
    EXPECT_NEAR(first[2].position.x - origin.x, c.corner.x, 1e-3f);
    EXPECT_NEAR(first[2].position.y - origin.y, c.corner.y, 1e-3f);
    EXPECT_NEAR(first[2].uv.x, 32.0f / 96.0f, 1e-5f);  // the whole corner of the picture, however small
    // The vertical coordinate runs downwards, so the top of the bottom corner cell is at 1 - 1/3 =
    // 2/3 of the picture.
    EXPECT_NEAR(first[2].uv.y, 1.0f - 32.0f / 96.0f, 1e-5f);
    // Cells are emitted from the bottom left to the top right, so the last quad begins at (quads -
    // 1) * 4, for instance 32 of 36 vertices. Its vertex 0 is the corner's inner point.
    const UIVertex* last = &mesh.vertices()[(c.quads - 1) * 4];  // the top-right corner cell
    EXPECT_NEAR(origin.x + c.size.x - last[0].position.x, c.corner.x, 1e-3f);
    EXPECT_NEAR(origin.y + c.size.y - last[0].position.y, c.corner.y, 1e-3f);
  }
  // Half filled: the cells right of the cut are gone, the one it crosses is cut with its texture.
  rt->SetSizeDelta({200, 100});
  // Half of 200 puts the cut at 100. The left column (0 to 32) stays whole, the middle one (32 to
  // 168) keeps 68 of its 136, and the right one goes: 2 columns by 3 rows make 6 quads.
  image->SetFillAmount(0.5f);
  UIMesh half = Build();
  ASSERT_EQ(half.quadCount(), 6u);
  EXPECT_NEAR(BoundsOf(half).x1, centre.x, 1e-3f);
  // Quad 1 is the bottom middle cell. Half of its 32 texels remain, so its right edge reads (32 +
  // 16) / 96 = 0.5.
  EXPECT_NEAR(half.vertices()[4 + 2].uv.x, (32.0f + 32.0f * 68.0f / 136.0f) / 96.0f, 1e-5f);
}

TEST_F(RectMaskTest, ATiledImageRepeatsItsSpriteAtNativeSize) {
  RectTransform* rt = uitest::MakeBox(te.scene(), layer(), "Line", {160, 32});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetType(Image::Type::Tiled);
  auto texture = std::make_shared<Texture>("line", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  image->SetSprite(std::make_shared<Sprite>(Sprite{"line", {64, 32}, texture, {}}));
  UIMesh mesh = Build();
  ASSERT_EQ(mesh.quadCount(), 3u);  // 64 + 64 + the cut 32
  // The third tile starts at vertex 8. Just 32 of its 64 units fit, so its texture stops at 0.5
  // rather than being squeezed to fit.
  EXPECT_NEAR(mesh.vertices()[8 + 2].uv.x, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh.vertices()[8 + 2].position.x, centre.x + 80.0f, 1e-3f);
}

TEST(SpriteBorder, APngNamesItsBordersInATextChunk) {
  // A 1 x 1 picture's chunks around a text chunk (checksums are not checked by the reader).
  auto pngWith = [](const std::string& text, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes a chunk as PNG lays it out: a big-endian length, a four-letter kind, the data, and
    // four checksum bytes, left at zero here. A length of 13 becomes 0, 0, 0, 13.
    auto chunk = [&](const char* kind, const std::string& data) {
      uint32_t n = static_cast<uint32_t>(data.size());
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
      out.insert(out.end(), kind, kind + 4);
      out.insert(out.end(), data.begin(), data.end());
      out.insert(out.end(), 4, 0);
    };
    // The header data is 13 bytes: width in the first four, height in the next four, both
    // big-endian. The rest stays zero.
    std::string ihdr(13, '\0');
    for (int i = 0; i < 4; ++i) {
      ihdr[static_cast<size_t>(i)] = static_cast<char>(w >> (24 - 8 * i));
      ihdr[static_cast<size_t>(4 + i)] = static_cast<char>(h >> (24 - 8 * i));
    }
    chunk("IHDR", ihdr);
    chunk("tEXt", text);
    chunk("IDAT", "");
    return out;
  };
  using namespace std::string_literals;
  struct Case {
    std::string text;
    SpriteBorder border;
  };
  // A zero byte separates keyword and value, so the strings need the s suffix to keep what follows
  // it. The value sits in a separate literal because digits directly after \0 would be read as
  // part of the octal escape.
  const Case cases[] = {
      {"Border\0"s
       "32 16 8 4",
       {32, 16, 8, 4}},
      {"Border\0"s
       "60 0 60 0",
       {}},  // wider than the picture
      {"Border\0"s
       "1 2 3",
       {}},
      {"Border\0"s
       "1 2 3 4 5",
       {}},
      {"Border\0"s
       "-1 2 3 4",
       {}},
      {"Comment\0"s
       "32 32 32 32",
       {}},
  };
  for (const Case& c : cases) {
    // Skips the keyword Border and its zero byte, seven characters, so that the trace shows the
    // numbers.
    SCOPED_TRACE(c.text.substr(7));
    EXPECT_EQ(ImageDecoder::ReadBorder(pngWith(c.text, 96, 64)), c.border);
  }
  // Data too short to hold even the PNG signature gives an empty border instead of a failure.
  EXPECT_EQ(ImageDecoder::ReadBorder({1, 2, 3}), SpriteBorder{});
}

}  // namespace
}  // namespace engine
