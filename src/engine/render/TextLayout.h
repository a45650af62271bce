#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class Font;

/// A text shaped and broken into lines inside a box: every glyph's pen position on its baseline in
/// box pixels (origin at the bottom-left corner, y up).
///
/// Lines break at "\n" and, when a line would pass the box's width, at the last break opportunity
/// that fits: ICU's line break rules for the font's language, so Thai breaks between words and
/// Japanese between characters (never before a closing mark), and nothing breaks inside a grapheme
/// cluster. A run with no opportunity that fits breaks at the last whole cluster that does. Spaces
/// at a break are dropped and a line's width leaves out its trailing spaces, so aligned lines sit
/// flush. Lines that do not fit the box's height still lay out, past its edge.
class TextLayout {
 public:
  enum class HorizontalAlign : int32_t { Left = 0, Center = 1, Right = 2 };
  enum class VerticalAlign : int32_t { Top = 0, Middle = 1, Bottom = 2 };

  struct Glyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // byte offset into the text
    Vector2 pen;
    int line = 0;
  };
  struct Line {
    float width = 0.0f;
    float baseline = 0.0f;
  };

  static TextLayout Build(Font& font, std::string_view utf8, int pixelSize, Vector2 box,
                          HorizontalAlign h = HorizontalAlign::Center, VerticalAlign v = VerticalAlign::Middle);
  /// The largest size in [minSize, maxSize] whose layout fits the box (no line wider, the lines no
  /// taller); minSize when none does.
  static int BestFitSize(Font& font, std::string_view utf8, int minSize, int maxSize, Vector2 box);

  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  const std::vector<Line>& lines() const { return lines_; }
  /// From the first line's ascender to the last line's descender.
  float height() const { return height_; }
  /// The widest line.
  float width() const;

 private:
  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  float height_ = 0.0f;
};

}  // namespace engine
