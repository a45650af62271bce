#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Font;

/// A glyph's place in the atlas (texels, rows from the top) and its offset from the pen.
struct AtlasGlyph {
  Rect texels;  // empty for glyphs that draw nothing
  int left = 0;
  int top = 0;
};

/// Rasterised glyphs packed into one coverage picture (one byte a texel), kept on the CPU; the
/// renderer uploads it again whenever `version()` changes. Rows of glyphs are packed left to right;
/// the picture grows downwards when full, up to `kMaxHeight`, after which new glyphs are dropped
/// until Clear.
class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kMaxHeight = 4096;

  GlyphAtlas();

  /// The glyph (which carries its face, see Font) at a pixel size, rasterised and packed at the
  /// first request; null when the atlas is full.
  const AtlasGlyph* Get(Font& font, uint32_t glyph, int pixelSize);
  /// Forget every glyph (the next frame packs again).
  void Clear();

  int width() const { return kWidth; }
  int height() const { return height_; }
  const std::vector<uint8_t>& coverage() const { return coverage_; }
  /// Changes whenever a glyph is added or the atlas cleared.
  uint64_t version() const { return version_; }
  bool full() const { return full_; }

 private:
  std::map<std::tuple<const Font*, uint32_t, int>, AtlasGlyph> glyphs_;
  std::vector<uint8_t> coverage_;
  int height_ = 256;
  int penX_ = 0;
  int penY_ = 0;
  int rowHeight_ = 0;
  uint64_t version_ = 1;
  bool full_ = false;
};

}  // namespace engine
