#include "engine/render/TextLayout.h"

#include "engine/render/Font.h"

namespace engine {
namespace {

struct Run {
  std::vector<ShapedGlyph> glyphs;  // one line's glyphs, trailing spaces removed
  float width = 0.0f;
};

bool IsSpace(std::string_view text, uint32_t cluster) { return cluster < text.size() && text[cluster] == ' '; }

// Greedy breaking of one paragraph into runs no wider than maxWidth where the words allow.
void BreakParagraph(std::string_view paragraph, std::vector<ShapedGlyph> shaped, uint32_t offset, float maxWidth,
                    std::vector<Run>& out) {
  for (ShapedGlyph& g : shaped) g.cluster += offset;
  size_t start = 0;
  while (true) {
    size_t end = start;
    size_t lastBreak = SIZE_MAX;  // index of the last space in the line
    float width = 0.0f;
    for (; end < shaped.size(); ++end) {
      const ShapedGlyph& g = shaped[end];
      bool space = IsSpace(paragraph, g.cluster - offset);
      if (!space && end > start && width + g.advance > maxWidth + 0.01f) break;
      if (space) lastBreak = end;
      width += g.advance;
    }
    size_t next = end;
    if (end < shaped.size() && lastBreak != SIZE_MAX && lastBreak > start) {
      end = lastBreak;  // break at the space, which is dropped below
      next = lastBreak + 1;
    }
    Run run;
    run.glyphs.assign(shaped.begin() + static_cast<ptrdiff_t>(start), shaped.begin() + static_cast<ptrdiff_t>(end));
    while (!run.glyphs.empty() && IsSpace(paragraph, run.glyphs.back().cluster - offset)) run.glyphs.pop_back();
    for (const ShapedGlyph& g : run.glyphs) run.width += g.advance;
    out.push_back(std::move(run));
    // Spaces opening the next line after a wrap are dropped too.
    while (next < shaped.size() && IsSpace(paragraph, shaped[next].cluster - offset)) ++next;
    if (next >= shaped.size()) break;
    start = next;
  }
}

}  // namespace

TextLayout TextLayout::Build(Font& font, std::string_view utf8, int pixelSize, Vector2 box, HorizontalAlign h,
                             VerticalAlign v) {
  TextLayout layout;
  std::vector<Run> runs;
  size_t from = 0;
  while (from <= utf8.size()) {
    size_t nl = utf8.find('\n', from);
    size_t to = nl == std::string_view::npos ? utf8.size() : nl;
    std::string_view paragraph = utf8.substr(from, to - from);
    BreakParagraph(paragraph, font.Shape(paragraph, pixelSize), static_cast<uint32_t>(from), box.x, runs);
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  FontMetrics m = font.Metrics(pixelSize);
  float lines = static_cast<float>(runs.size());
  float blockHeight = m.ascender + m.descender + (lines - 1.0f) * m.lineHeight;
  float firstBaseline = v == VerticalAlign::Top      ? box.y - m.ascender
                        : v == VerticalAlign::Bottom ? m.descender + (lines - 1.0f) * m.lineHeight
                                                     : (box.y + blockHeight) * 0.5f - m.ascender;
  for (size_t i = 0; i < runs.size(); ++i) {
    Line line;
    line.width = runs[i].width;
    line.baseline = firstBaseline - static_cast<float>(i) * m.lineHeight;
    float x = h == HorizontalAlign::Left ? 0.0f : h == HorizontalAlign::Right ? box.x - line.width
                                                                              : (box.x - line.width) * 0.5f;
    for (const ShapedGlyph& g : runs[i].glyphs) {
      layout.glyphs_.push_back({g.glyph, g.cluster, {x + g.xOffset, line.baseline + g.yOffset}, static_cast<int>(i)});
      x += g.advance;
    }
    layout.lines_.push_back(line);
  }
  return layout;
}

}  // namespace engine
