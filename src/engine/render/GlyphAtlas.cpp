/*
 * Packs rasterised glyphs into one coverage picture and remembers where each lies. Get answers
 * from the map, or renders through Font and places the picture left to right on the current row,
 * starting a new row below when the width runs out. version_ rises whenever the pixels change, so
 * a copy can be recognised as stale.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace engine {
namespace {
constexpr int kPadding = 1;  // keeps neighbours out of linear filtering
}

GlyphAtlas::GlyphAtlas() { coverage_.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0); }

const AtlasGlyph* GlyphAtlas::Get(Font& font, uint32_t glyph, int pixelSize) {
  auto key = std::make_tuple(&font, glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  GlyphBitmap bm = font.Render(glyph, pixelSize);
  AtlasGlyph g;
  g.left = bm.left;
  g.top = bm.top;
  // Glyphs without pixels skip the packing but are still stored, so they are not rendered again.
  if (bm.width > 0 && bm.height > 0) {
    if (bm.width + kPadding > kWidth) return nullptr;
    if (penX_ + bm.width + kPadding > kWidth) {
      penX_ = 0;
      penY_ += rowHeight_;
      rowHeight_ = 0;
    }
    int need = penY_ + bm.height + kPadding;
    if (need > height_) {
      if (need > kMaxHeight) {
        if (!full_) Log::Warning("Glyph atlas full ({}x{}); further glyphs are not drawn", kWidth, kMaxHeight);
        full_ = true;
        return nullptr;
      }
      while (height_ < need) height_ *= 2;
      // The width is fixed, so growing only appends rows and earlier texels keep their place.
      coverage_.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0);
    }
    for (int y = 0; y < bm.height; ++y) {
      auto src = bm.coverage.begin() + static_cast<ptrdiff_t>(y) * bm.width;
      std::copy(src, src + bm.width, coverage_.begin() + static_cast<ptrdiff_t>(penY_ + y) * kWidth + penX_);
    }
    g.texels = Rect(static_cast<float>(penX_), static_cast<float>(penY_), static_cast<float>(bm.width),
                    static_cast<float>(bm.height));
    penX_ += bm.width + kPadding;
    rowHeight_ = std::max(rowHeight_, bm.height + kPadding);
    ++version_;
  }
  return &glyphs_.emplace(key, g).first->second;
}

// Pointers from Get end here; the grown height stays.
void GlyphAtlas::Clear() {
  glyphs_.clear();
  std::fill(coverage_.begin(), coverage_.end(), 0);
  penX_ = penY_ = rowHeight_ = 0;
  full_ = false;
  ++version_;
}

}  // namespace engine
