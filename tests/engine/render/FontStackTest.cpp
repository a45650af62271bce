/*
 * Checks the chain of UI font faces and the text layout built on it: which face draws each script,
 * how the language picks Han forms, and where lines break, align and fit. The tests share the font
 * returned by Font::UIFont, so the fixture saves its language before each test and restores it
 * afterwards. Shaped glyphs carry both a face and a glyph index, and their clusters are byte
 * offsets that lead back to the source text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextBreaks.h"
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

using H = TextLayout::HorizontalAlign;
using V = TextLayout::VerticalAlign;

// Faces of the UI stack in chain order.
constexpr uint32_t kLatin = 0, kDevanagari = 1, kThai = 2, kJapanese = 3, kKorean = 4;

class FontStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::UIFont();
    // Without the base font the tests are skipped, but a chain with the wrong number of faces
    // fails, since the face constants above depend on it.
    if (!font) GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (Debian package fonts-noto-core)";
    ASSERT_EQ(font->faceCount(), 5u) << "install fonts-noto-core and fonts-noto-cjk";
    before = font->language();
  }
  void TearDown() override {
    // TearDown also runs after a skip, when there is no font to restore.
    if (font) font->SetLanguage(before);
  }
  std::set<uint32_t> Faces(const std::string& text) {
    std::set<uint32_t> out;
    for (const ShapedGlyph& g : font->Shape(text, 32)) out.insert(Font::FaceOf(g.glyph));
    return out;
  }
  // A line's text from the clusters of its glyphs (each cluster counted once).
  static std::vector<std::string> LineTexts(const TextLayout& layout, const std::string& text) {
    std::vector<std::string> out(layout.lines().size());
    std::vector<std::vector<uint32_t>> clusters(layout.lines().size());
    for (const TextLayout::Glyph& g : layout.glyphs()) {
      auto& c = clusters[static_cast<size_t>(g.line)];
      // Several glyphs can share one cluster, as a base letter and its marks do, so repeats in a
      // row are dropped to avoid copying their text twice.
      if (c.empty() || c.back() != g.cluster) c.push_back(g.cluster);
    }
    std::vector<size_t> bounds = GraphemeBoundaries(text);
    for (size_t l = 0; l < clusters.size(); ++l) {
      for (uint32_t c : clusters[l]) {
        // The cluster gives only the start of its text; the first grapheme boundary after it marks
        // the end, and the last cluster runs to the end of the string.
        auto next = std::upper_bound(bounds.begin(), bounds.end(), static_cast<size_t>(c));
        out[l] += text.substr(c, (next == bounds.end() ? text.size() : *next) - c);
      }
    }
    return out;
  }
  Font* font = nullptr;
  std::string before;
};

TEST_F(FontStackTest, EachScriptTakesTheFaceThatCoversIt) {
  font->SetLanguage("en");
  struct Case {
    const char* text;
    std::set<uint32_t> faces;
  };
  const Case cases[] = {
      {"Dig deeper", {kLatin}},
      {"खुदाई करें", {kDevanagari}},   // the space stays in the Devanagari run
      {"ครั้งที่ 3", {kThai, kLatin}},  // digits the Thai face lacks come from Noto Sans
      {"ขุดให้ลึกขึ้น ครั้ง", {kThai}},    // so does the space in Thai
      {"すすめ", {kJapanese}},      // kana: the Japanese forms under any language
      {"더 깊이", {kKorean}},       // Hangul: always the Korean forms
      {"Level 3 レベル", {kLatin, kJapanese}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Faces(c.text), c.faces);
    // Index 0 is the missing glyph, so this shows that the chosen face really draws the text.
    for (const ShapedGlyph& g : font->Shape(c.text, 32)) EXPECT_NE(Font::GlyphIndexOf(g.glyph), 0u);
  }
}

TEST_F(FontStackTest, HanTakesTheFormsOfTheCurrentLanguage) {
  const std::string han = "直";  // drawn differently in Japan and Korea
  font->SetLanguage("ja");
  EXPECT_EQ(Faces(han), std::set<uint32_t>{kJapanese});
  uint64_t generation = font->generation();
  font->SetLanguage("ko");
  EXPECT_NE(font->generation(), generation);  // cached layouts see the change
  EXPECT_EQ(Faces(han), std::set<uint32_t>{kKorean});
  // Under Thai, Han characters fall to the Japanese face, which comes before the Korean one in the
  // chain.
  font->SetLanguage("th");
  EXPECT_EQ(Faces(han), std::set<uint32_t>{kJapanese});
}

TEST_F(FontStackTest, ACodePointNoFaceCoversIsLoggedOnce) {
  LogCapture log;
  const std::string unknown = "\xF4\x8F\xBF\xBD";  // U+10FFFD, private use
  // The code point occurs three times over two Shape calls, yet one warning is expected. The
  // letter between shows that a missing glyph does not spoil its neighbours.
  std::vector<ShapedGlyph> glyphs = font->Shape(unknown + "a" + unknown, 32);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(Font::GlyphIndexOf(glyphs[0].glyph), 0u);
  EXPECT_NE(Font::GlyphIndexOf(glyphs[1].glyph), 0u);
  font->Shape(unknown, 32);
  EXPECT_EQ(log.Messages(LogLevel::Warning),
            std::vector<std::string>{"No UI font face draws U+10FFFD; it shows as a missing glyph"});
}

TEST_F(FontStackTest, TheAtlasKeepsGlyphsOfEachFaceApart) {
  GlyphAtlas atlas;
  std::vector<ShapedGlyph> latin = font->Shape("a", 40);
  std::vector<ShapedGlyph> thai = font->Shape("ก", 40);
  ASSERT_EQ(latin.size(), 1u);
  ASSERT_EQ(thai.size(), 1u);
  const AtlasGlyph* a = atlas.Get(*font, latin[0].glyph, 40);
  const AtlasGlyph* t = atlas.Get(*font, thai[0].glyph, 40);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(t, nullptr);
  // Glyph indices are numbered within each face and may coincide, so the atlas has to tell faces
  // apart as well as indices and sizes.
  EXPECT_NE(a, t);
  EXPECT_GT(t->texels.width, 0.0f);
}

TEST_F(FontStackTest, LongJapaneseAndThaiWrapInsideTheBoxAtLegalBreaks) {
  struct Case {
    const char* language;
    std::string text;
  };
  const Case cases[] = {
      {"ja",
       "動画の準備ができていません。しばらくしてからもう一度お試しください。採掘場の奥にはもっと大きな鉱石が眠っていま"
       "す。"},
      {"th", "วิดีโอยังไม่พร้อม โปรดลองอีกครั้งในภายหลัง ขุดให้ลึกขึ้นเพื่อพบแร่ที่มีค่ามากกว่าเดิม"},
  };
  const float box = 300.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    font->SetLanguage(c.language);
    TextLayout layout = TextLayout::Build(*font, c.text, 28, {box, 1000.0f}, H::Left, V::Top);
    ASSERT_GE(layout.lines().size(), 3u);
    for (const TextLayout::Line& line : layout.lines()) EXPECT_LE(line.width, box);
    std::vector<std::string> lines = LineTexts(layout, c.text);
    // Byte offsets in ascending order, as the binary search below needs.
    std::vector<size_t> breaks = LineBreaks(c.text, c.language);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      // Every line but the last ends at a place ICU's rules allow (spaces dropped at the break).
      if (i + 1 == lines.size()) continue;
      // A break offset lies after the spaces that end a line, but the layout drops those spaces.
      // They are added back from the source first, so that the offset matches and the joined text
      // stays complete.
      size_t end = joined.size();
      while (end < c.text.size() && c.text[end] == ' ') joined += c.text[end++];
      EXPECT_TRUE(std::binary_search(breaks.begin(), breaks.end(), end)) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(joined, c.text);  // nothing lost, nothing split
  }
  // Japanese: no line opens with the full stop.
  font->SetLanguage("ja");
  TextLayout ja = TextLayout::Build(*font, cases[0].text, 28, {box, 1000.0f}, H::Left, V::Top);
  // A search backwards from position 0 can match only at the very start, so a result of 0 would
  // mean the line begins with the full stop.
  for (const std::string& line : LineTexts(ja, cases[0].text)) EXPECT_NE(line.rfind("。", 0), 0u) << line;
}

TEST_F(FontStackTest, AWordWiderThanTheBoxBreaksBetweenWholeClusters) {
  font->SetLanguage("hi");
  const std::string text = "क्षत्रियक्षत्रियक्षत्रियक्षत्रिय";  // conjuncts: clusters of several code points
  TextLayout layout = TextLayout::Build(*font, text, 32, {90.0f, 500.0f}, H::Left, V::Top);
  // The text is one long word without spaces, so at a width of 90 the layout has to split it.
  // After each line the joined length must be a grapheme boundary, or a conjunct was cut in two.
  ASSERT_GE(layout.lines().size(), 2u);
  std::vector<size_t> clusters = GraphemeBoundaries(text);
  std::string joined;
  for (const std::string& line : LineTexts(layout, text)) {
    joined += line;
    EXPECT_TRUE(std::binary_search(clusters.begin(), clusters.end(), joined.size()));
  }
  EXPECT_EQ(joined, text);
}

TEST_F(FontStackTest, RightAndCentreAlignmentPlaceJapaneseLines) {
  font->SetLanguage("ja");
  const Vector2 box{300.0f, 200.0f};
  const std::string text = "鉱石を売る";
  float width = 0.0f;
  // The sum of advances is the line width the layout must report. If the five characters were 30
  // wide each, it would be 150, and the first pen would be at 150, 75 and 0 for right, centre and
  // left.
  for (const ShapedGlyph& g : font->Shape(text, 30)) width += g.advance;
  struct Case {
    H h;
    float firstPen;
  };
  for (const Case& c : {Case{H::Right, box.x - width}, Case{H::Center, (box.x - width) / 2}, Case{H::Left, 0.0f}}) {
    TextLayout layout = TextLayout::Build(*font, text, 30, box, c.h, V::Middle);
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.lines()[0].width, width, 0.01f);
    EXPECT_NEAR(layout.glyphs().front().pen.x, c.firstPen, 0.01f);
  }
}

TEST_F(FontStackTest, BestFitTakesTheLargestSizeThatFits) {
  font->SetLanguage("en");
  const Vector2 box{200.0f, 60.0f};
  const std::string text = "Upgrade the drill";
  int size = TextLayout::BestFitSize(*font, text, 8, 80, box);
  // The result has to lie strictly between the limits: at the maximum of 80, a larger size might
  // fit as well, and the check of size + 1 below would prove nothing.
  EXPECT_GT(size, 8);
  EXPECT_LT(size, 80);
  TextLayout fits = TextLayout::Build(*font, text, size, box, H::Left, V::Top);
  EXPECT_LE(fits.width(), box.x);
  EXPECT_LE(fits.height(), box.y);
  TextLayout larger = TextLayout::Build(*font, text, size + 1, box, H::Left, V::Top);
  // Exceeding the box in one direction is enough, as wrapping can keep the width within bounds
  // while the added lines make the text too tall.
  EXPECT_TRUE(larger.width() > box.x || larger.height() > box.y);
  EXPECT_EQ(TextLayout::BestFitSize(*font, text, 8, 80, {1.0f, 1.0f}), 8);  // nothing fits: the minimum
}

}  // namespace
}  // namespace engine
