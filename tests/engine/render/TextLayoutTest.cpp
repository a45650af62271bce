/*
 * Checks how a string becomes placed glyphs, from shaping through line breaking and alignment to
 * packing in the glyph atlas. Expected widths are measured with the same font instead of being
 * written down, so the tests hold whatever the exact advances are. Positions have y growing
 * upwards from the bottom of the box. All tests share the UI font and skip when it is missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

using H = TextLayout::HorizontalAlign;
using V = TextLayout::VerticalAlign;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::UIFont();
    if (!font) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
  }
  // Sums the shaped advances, so kerning inside the string is included. That is why Width("AV")
  // may be less than Width("A") + Width("V").
  float Width(const std::string& s) {
    float w = 0.0f;
    for (const ShapedGlyph& g : font->Shape(s, kSize)) w += g.advance;
    return w;
  }
  static constexpr int kSize = 40;
  Font* font = nullptr;
};

TEST_F(TextLayoutTest, HarfBuzzKernsPairsTheFontKerns) {
  std::vector<ShapedGlyph> av = font->Shape("AV", kSize);
  ASSERT_EQ(av.size(), 2u);
  // The half pixel demands real kerning and not a rounding difference.
  EXPECT_LT(av[0].advance + av[1].advance, Width("A") + Width("V") - 0.5f);
  // The cluster is the offset of the glyph's source in the string, so V reports 1.
  EXPECT_EQ(av[1].cluster, 1u);
  EXPECT_NE(av[0].glyph, 0u);  // a real glyph, not the missing-glyph box
}

TEST_F(TextLayoutTest, LinesBreakAtSpacesThatFitAndAtNewlines) {
  float two = Width("aaa bbb");
  // One unit more than the widest word: each word fits alone, but two words and a space do not.
  float word = std::max({Width("aaa"), Width("bbb"), Width("ccc")}) + 1.0f;
  struct Case {
    const char* text;
    float boxWidth;
    std::vector<std::string> lines;
  };
  // With a box of two + 1 the first two words fit on a line and the third moves down. The doubled
  // newline must keep an empty line between its neighbours.
  std::vector<Case> cases = {
      {"aaa bbb ccc", 1000.0f, {"aaa bbb ccc"}},
      {"aaa bbb ccc", two + 1.0f, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", word, {"aaa", "bbb", "ccc"}},
      {"aaa   bbb", word, {"aaa", "bbb"}},  // every space at the break is dropped
      {"aaa\nbbb", 1000.0f, {"aaa", "bbb"}},
      {"aaa\n\nbbb", 1000.0f, {"aaa", "", "bbb"}},
      {"wwwwwwww", Width("www") + 1.0f, {"www", "www", "ww"}},  // a word wider than the box breaks where it must
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout = TextLayout::Build(*font, c.text, kSize, {c.boxWidth, 200.0f}, H::Left, V::Top);
    ASSERT_EQ(layout.lines().size(), c.lines.size());
    std::vector<std::string> got(c.lines.size());
    // The lines are rebuilt from the glyphs through their clusters. This works because the texts
    // are ASCII, one byte a letter, and because the dropped spaces and newlines leave no glyph
    // behind.
    for (const TextLayout::Glyph& g : layout.glyphs()) got[static_cast<size_t>(g.line)] += c.text[g.cluster];
    EXPECT_EQ(got, c.lines);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The reported width leaves out the spaces dropped at a break, so it equals the width of the
      // visible words alone.
      EXPECT_NEAR(layout.lines()[i].width, Width(c.lines[i]), 0.01f);
      EXPECT_LE(layout.lines()[i].width, c.boxWidth);
    }
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  const Vector2 box{600.0f, 300.0f};
  FontMetrics m = font->Metrics(kSize);
  float w = Width("Dig deeper");
  struct Case {
    H h;
    V v;
    float firstX;
    float firstBaseline;
  };
  // From the top of the first line to the bottom of the second. With an ascender of 40, a
  // descender of 10 and a line height of 55 it would be 105; centred in 300, its top is at 202.5
  // and the first baseline at 162.5.
  float blockHeight = m.ascender + m.descender + m.lineHeight;  // two lines
  // At the bottom, the second baseline sits one descender above the floor and the first one line
  // height higher.
  std::vector<Case> cases = {
      {H::Left, V::Top, 0.0f, box.y - m.ascender},
      {H::Right, V::Bottom, box.x - w, m.descender + m.lineHeight},
      {H::Center, V::Middle, (box.x - w) / 2, (box.y + blockHeight) / 2 - m.ascender},
  };
  for (const Case& c : cases) {
    TextLayout layout = TextLayout::Build(*font, "Dig deeper\nDig deeper", kSize, box, c.h, c.v);
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_NEAR(layout.glyphs().front().pen.x, c.firstX, 0.01f);
    EXPECT_NEAR(layout.lines()[0].baseline, c.firstBaseline, 0.01f);
    EXPECT_NEAR(layout.lines()[0].baseline - layout.lines()[1].baseline, m.lineHeight, 0.01f);
  }
}

TEST_F(TextLayoutTest, TheAtlasPacksEachGlyphOnceAndGrowsDownwards) {
  GlyphAtlas atlas;
  std::vector<ShapedGlyph> glyphs = font->Shape("Ab ", 64);
  // This pointer is read again after later calls to Get, so adding glyphs must not move the
  // entries already handed out.
  const AtlasGlyph* a = atlas.Get(*font, glyphs[0].glyph, 64);
  ASSERT_NE(a, nullptr);
  uint64_t version = atlas.version();
  EXPECT_EQ(atlas.Get(*font, glyphs[0].glyph, 64), a);
  EXPECT_EQ(atlas.version(), version);  // no second rasterisation
  const AtlasGlyph* b = atlas.Get(*font, glyphs[1].glyph, 64);
  // The allowance of one texel permits touching edges but no real overlap.
  EXPECT_GT(b->texels.x, a->texels.xMax() - 1.0f);  // beside, not over, the first
  const AtlasGlyph* space = atlas.Get(*font, glyphs[2].glyph, 64);
  EXPECT_EQ(space->texels.width, 0.0f);
  // The coverage under A's rectangle is the glyph's own.
  int inked = 0;
  for (int y = static_cast<int>(a->texels.y); y < static_cast<int>(a->texels.yMax()); ++y) {
    for (int x = static_cast<int>(a->texels.x); x < static_cast<int>(a->texels.xMax()); ++x) {
      // Coverage is one byte a texel in rows of the atlas width, and each comparison adds 0 or 1
      // to the count.
      inked += atlas.coverage()[static_cast<size_t>(y * atlas.width() + x)] > 128;
    }
  }
  EXPECT_GT(inked, 100);
  // Large glyphs fill the first rows, then the picture grows.
  int startHeight = atlas.height();
  // The results are ignored: the loop only has to use up space, and the height must stop at the
  // limit however many glyphs are asked for.
  for (uint32_t g = 1; g < 400; ++g) atlas.Get(*font, g, 120);
  EXPECT_GT(atlas.height(), startHeight);
  EXPECT_LE(atlas.height(), GlyphAtlas::kMaxHeight);
  // The earlier pointers are not used past this point; the glyph is asked for again to show that
  // an emptied atlas still works.
  atlas.Clear();
  EXPECT_NE(atlas.Get(*font, glyphs[0].glyph, 64), nullptr);
}

}  // namespace
}  // namespace engine
