#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  int pixelSize = 0;
};

Font::~Font() {
  if (!impl_) return;
  if (impl_->buffer) hb_buffer_destroy(impl_->buffer);
  if (impl_->font) hb_font_destroy(impl_->font);
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

std::unique_ptr<Font> Font::Open(const std::string& path) {
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->path_ = path;
  if (FT_Init_FreeType(&f->impl_->library) != 0) {
    Log::Error("Cannot start FreeType to read the font {}", path);
    return nullptr;
  }
  if (FT_New_Face(f->impl_->library, path.c_str(), 0, &f->impl_->face) != 0) {
    Log::Error("Cannot read the font {}", path);
    return nullptr;
  }
  f->UseSize(32);
  // The HarfBuzz font reads sizes from the face, so it follows UseSize.
  f->impl_->font = hb_ft_font_create_referenced(f->impl_->face);
  f->impl_->buffer = hb_buffer_create();
  return f;
}

std::string Font::FindUIFontPath() {
  // Debian's fonts-noto-core; other distributions put the same files under fonts/noto.
  static const char* const kCandidates[] = {
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/google-noto/NotoSans-Regular.ttf",
  };
  std::error_code ec;
  for (const char* p : kCandidates) {
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

Font* Font::UIFont() {
  static std::unique_ptr<Font> font = [] {
    std::string path = FindUIFontPath();
    if (path.empty()) {
      Log::Error("UI font missing: NotoSans-Regular.ttf not found (install the Debian package fonts-noto-core); "
                 "texts are not drawn");
      return std::unique_ptr<Font>();
    }
    return Open(path);
  }();
  return font.get();
}

void Font::UseSize(int pixelSize) {
  pixelSize = std::max(pixelSize, 1);
  if (impl_->pixelSize == pixelSize) return;
  FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
  impl_->pixelSize = pixelSize;
  if (impl_->font) hb_ft_font_changed(impl_->font);
}

FontMetrics Font::Metrics(int pixelSize) {
  UseSize(pixelSize);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(-m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

std::vector<ShapedGlyph> Font::Shape(std::string_view utf8, int pixelSize) {
  UseSize(pixelSize);
  hb_buffer_t* buf = impl_->buffer;
  hb_buffer_reset(buf);
  hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(impl_->font, buf, nullptr, 0);
  unsigned int n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  std::vector<ShapedGlyph> out;
  out.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) / 64.0f,
                   static_cast<float>(pos[i].x_offset) / 64.0f, static_cast<float>(pos[i].y_offset) / 64.0f});
  }
  return out;
}

GlyphBitmap Font::Render(uint32_t glyph, int pixelSize) {
  UseSize(pixelSize);
  GlyphBitmap out;
  if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_DEFAULT) != 0) return out;
  FT_GlyphSlot slot = impl_->face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return out;
}

}  // namespace engine
