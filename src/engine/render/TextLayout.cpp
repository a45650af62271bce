/*
 * Lays out text in a box whose origin is the bottom left corner, with y up. Build splits the text
 * at newlines, shapes each paragraph whole and lets BreakParagraph cut the shaped glyphs into
 * runs, one a line. Vertical placement waits until all runs exist, because it needs the line count
 * and the metrics of every glyph used. BestFitSize repeats the whole Build for each size it tries,
 * as wrapping changes with size.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/TextBreaks.h"

namespace engine {
namespace {

struct Run {
  std::vector<ShapedGlyph> glyphs;  // one line's glyphs, trailing spaces removed
  float width = 0.0f;
};

bool IsSpace(std::string_view text, uint32_t cluster) {
  if (cluster >= text.size()) return false;
  size_t at = cluster;
  char32_t cp = DecodeUtf8(text, at);
  return cp == ' ' || cp == '\t' || cp == 0x3000;  // the ideographic space too
}

// Greedy breaking of one paragraph into runs no wider than maxWidth where the break rules allow.
// Glyph clusters are byte offsets into the paragraph.
void BreakParagraph(std::string_view paragraph, const std::vector<ShapedGlyph>& shaped, std::string_view language,
                    float maxWidth, std::vector<Run>& out) {
  const size_t n = shaped.size();
  // An empty paragraph still yields a run, so a blank line takes up its height.
  if (n == 0) {
    out.emplace_back();
    return;
  }
  std::vector<size_t> breaks = LineBreaks(paragraph, language);
  std::vector<size_t> graphemes = GraphemeBoundaries(paragraph);
  // Several glyphs can share one cluster, and a line may start only at the first of them.
  auto startsCluster = [&](size_t i) { return i == 0 || shaped[i].cluster != shaped[i - 1].cluster; };
  auto in = [](const std::vector<size_t>& sorted, size_t v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
  };
  auto isSpace = [&](size_t i) { return IsSpace(paragraph, shaped[i].cluster); };
  size_t start = 0;
  while (start < n) {
    float width = 0.0f;
    size_t lastBreak = SIZE_MAX;  // the glyph a new line could start with
    size_t end = start;
    for (; end < n; ++end) {
      const ShapedGlyph& g = shaped[end];
      // Noted before the width check, so a break right before the overflowing glyph counts. With
      // advances of 10 and a width of 35, "ab cd" overflows at c, which is itself the break: the
      // run is "ab", 20 wide once its space is trimmed.
      if (end > start && startsCluster(end) && in(breaks, g.cluster)) lastBreak = end;
      // Spaces may hang over the edge, since they are trimmed later. The first glyph is taken
      // however wide it is, so each line makes progress; the 0.01 absorbs rounding.
      if (!isSpace(end) && end > start && width + g.advance > maxWidth + 0.01f) break;
      width += g.advance;
    }
    if (end < n) {
      if (lastBreak != SIZE_MAX) {
        end = lastBreak;
      } else {
        // No opportunity fits: the last whole grapheme cluster that does, at least one.
        while (end > start + 1 && !(startsCluster(end) && in(graphemes, shaped[end].cluster))) --end;
      }
    }
    Run run;
    run.glyphs.assign(shaped.begin() + static_cast<ptrdiff_t>(start), shaped.begin() + static_cast<ptrdiff_t>(end));
    while (!run.glyphs.empty() && IsSpace(paragraph, run.glyphs.back().cluster)) run.glyphs.pop_back();
    // Summed after trimming, so trailing spaces do not shift centred or right-aligned lines.
    for (const ShapedGlyph& g : run.glyphs) run.width += g.advance;
    out.push_back(std::move(run));
    // Spaces opening the next line after a wrap are dropped too.
    size_t next = end;
    while (next < n && isSpace(next)) ++next;
    start = next;
  }
}

}  // namespace

TextLayout TextLayout::Build(Font& font, std::string_view utf8, int pixelSize, Vector2 box, HorizontalAlign h,
                             VerticalAlign v) {
  TextLayout layout;
  std::vector<Run> runs;
  std::vector<ShapedGlyph> all;
  size_t from = 0;
  // The equality lets empty text, or text ending in a newline, produce a final empty line.
  while (from <= utf8.size()) {
    size_t nl = utf8.find('\n', from);
    size_t to = nl == std::string_view::npos ? utf8.size() : nl;
    std::string_view paragraph = utf8.substr(from, to - from);
    std::vector<ShapedGlyph> shaped = font.Shape(paragraph, pixelSize);
    size_t first = runs.size();
    BreakParagraph(paragraph, shaped, font.language(), box.x, runs);
    for (size_t i = first; i < runs.size(); ++i) {
      // Shifts clusters from paragraph to whole-text offsets, which must follow the breaking: in
      // "ab\ncd" the d goes from 1 to 4.
      for (ShapedGlyph& g : runs[i].glyphs) g.cluster += static_cast<uint32_t>(from);
    }
    all.insert(all.end(), shaped.begin(), shaped.end());
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  // Lines are as tall as the tallest face the text uses (Devanagari and Thai marks reach far).
  FontMetrics m = font.Metrics(pixelSize, all);
  float lines = static_cast<float>(runs.size());
  // One ascender, one descender and a line step between neighbours: with 8, 2 and a step of 12,
  // three lines are 34 high.
  float blockHeight = m.ascender + m.descender + (lines - 1.0f) * m.lineHeight;
  layout.height_ = blockHeight;
  // Continuing those numbers in a box 50 high, the first baseline is at 42 for top, 26 for bottom
  // and 34 for middle.
  float firstBaseline = v == VerticalAlign::Top      ? box.y - m.ascender
                        : v == VerticalAlign::Bottom ? m.descender + (lines - 1.0f) * m.lineHeight
                                                     : (box.y + blockHeight) * 0.5f - m.ascender;
  for (size_t i = 0; i < runs.size(); ++i) {
    Line line;
    line.width = runs[i].width;
    line.baseline = firstBaseline - static_cast<float>(i) * m.lineHeight;
    float x = h == HorizontalAlign::Left    ? 0.0f
              : h == HorizontalAlign::Right ? box.x - line.width
                                            : (box.x - line.width) * 0.5f;
    for (const ShapedGlyph& g : runs[i].glyphs) {
      // Offsets move just this glyph; the pen advances without them.
      layout.glyphs_.push_back({g.glyph, g.cluster, {x + g.xOffset, line.baseline + g.yOffset}, static_cast<int>(i)});
      x += g.advance;
    }
    layout.lines_.push_back(line);
  }
  return layout;
}

float TextLayout::width() const {
  float w = 0.0f;
  for (const Line& l : lines_) w = std::max(w, l.width);
  return w;
}

int TextLayout::BestFitSize(Font& font, std::string_view utf8, int minSize, int maxSize, Vector2 box) {
  minSize = std::max(minSize, 1);
  maxSize = std::max(maxSize, minSize);
  auto fits = [&](int size) {
    TextLayout l = Build(font, utf8, size, box, HorizontalAlign::Left, VerticalAlign::Top);
    return l.width() <= box.x + 0.01f && l.height() <= box.y + 0.01f;
  };
  // Larger sizes fit less; find the largest that fits by halving.
  int lo = minSize, hi = maxSize;
  // The minimum is returned even when the text overflows at that size. Past this point lo is
  // always a size that fits.
  if (!fits(lo)) return minSize;
  while (lo < hi) {
    // Rounded up, or lo = 10 and hi = 11 would try 10 forever. From 10 to 20 with 13 the largest
    // fit, it tries 15, 12, 13 and 14.
    int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace engine
