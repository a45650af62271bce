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
/// Lines break at "\n" and, when a line would pass the box's width, after the last space that
/// fits (a word wider than the box breaks where it must). Spaces at a break are dropped and a line's
/// width leaves out its trailing spaces, so aligned lines sit flush. Lines that do not fit the
/// box's height still lay out, past its edge.
class TextLayout {
 public:
  enum class HorizontalAlign { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };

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

  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
};

}  // namespace engine
