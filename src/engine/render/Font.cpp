/*
 * Turns UTF-8 text into positioned glyphs, and glyphs into coverage pictures, over a chain of
 * FreeType faces. Shape cuts the text into grapheme clusters, lets Impl::Choose pick a face for
 * each, joins neighbours with the same face into runs and hands each run to HarfBuzz. The glyph
 * ids carry the face number, which Metrics and Render read back. Each face holds one current pixel
 * size that these calls share, so they go through UseSize before they measure, shape or rasterise.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/TextBreaks.h"

namespace engine {
namespace {

// A failed start is kept as null and not tried again; AddFace then refuses every face.
FT_Library Library() {
  // One FreeType library for every face of the process; it lives as long as the process.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      Log::Error("Cannot start FreeType: no text is drawn");
      return static_cast<FT_Library>(nullptr);
    }
    return lib;
  }();
  return library;
}

// Scripts whose characters draw with the face of the CJK language, and the tag each prefers:
// Hangul always the Korean forms, kana always the Japanese ones, Han and CJK punctuation those of
// the current language. Empty for the rest.
enum class CjkKind { None, Han, Kana, Hangul };

CjkKind CjkKindOf(char32_t cp) {
  UErrorCode err = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &err);
  if (U_FAILURE(err)) return CjkKind::None;
  // The script is asked before the ranges below: half-width katakana such as U+FF76 returns Kana
  // here, while full-width Latin such as U+FF21 falls through and counts as Han.
  switch (script) {
    case USCRIPT_HAN:
    case USCRIPT_BOPOMOFO: return CjkKind::Han;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA: return CjkKind::Kana;
    case USCRIPT_HANGUL: return CjkKind::Hangul;
    default: break;
  }
  // CJK symbols and punctuation, and the full-width forms: shared by the three languages.
  if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF)) return CjkKind::Han;
  return CjkKind::None;
}

// Spaces, digits, punctuation and combining marks: they stay with the run they are in.
bool IsNeutral(char32_t cp) {
  UErrorCode err = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &err);
  // The last test takes out CJK punctuation such as U+3002, whose script is common too but whose
  // face depends on the language.
  return U_SUCCESS(err) && (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) && CjkKindOf(cp) == CjkKind::None;
}

// The UI language, kept apart so that choosing it does not open the fonts.
std::string& UILanguage() {
  static std::string code;
  return code;
}
// Not an owner: UIFont sets it once the chain is complete, and null tells SetUILanguage that there
// is no chain to update yet.
Font* gUIFont = nullptr;

std::string FindFile(std::initializer_list<const char*> candidates) {
  std::error_code ec;
  for (const char* p : candidates) {
    // With an error_code, a path that cannot be examined counts as no match instead of throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

}  // namespace

// Owns the FreeType faces, their HarfBuzz fonts and the one buffer that Shape reuses for every
// run. A face's place in the vector goes into glyph ids, so faces are only appended, never
// reordered or removed.
struct Font::Impl {
  struct Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    int pixelSize = 0;
    std::string path;
    std::string hanLanguage;

    void UseSize(int size) {
      size = std::max(size, 1);
      // pixelSize must mirror the size set in the face, or this shortcut would leave the wrong one
      // active.
      if (pixelSize == size) return;
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
      pixelSize = size;
      // HarfBuzz keeps its own scale taken from the face; without this call it would go on giving
      // advances for the old size.
      hb_ft_font_changed(font);
    }
    // FreeType answers index 0 when the face's character map lacks the code point.
    bool Covers(char32_t cp) const { return FT_Get_Char_Index(face, static_cast<FT_ULong>(cp)) != 0; }
  };
  std::vector<Face> faces;
  hb_buffer_t* buffer = nullptr;
  std::set<char32_t> reported;  // code points already logged as uncovered

  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    // Face has no destructor, so the vector can move entries without releasing anything, and the
    // handles are given up here. The HarfBuzz font holds its own reference to the face, so both
    // references must be dropped.
    for (Face& f : faces) {
      if (f.font) hb_font_destroy(f.font);
      if (f.face) FT_Done_Face(f.face);
    }
  }

  bool AddFace(const std::string& path, int index, std::string_view hanLanguage) {
    if (faces.size() >= 256) return false;  // a glyph keeps its face in 8 bits
    FT_Library lib = Library();
    Face f;
    if (!lib || FT_New_Face(lib, path.c_str(), index, &f.face) != 0) {
      Log::Error("Cannot read the font {} (face {})", path, index);
      return false;
    }
    // The HarfBuzz font takes its scale from the face when it is created, so a size has to be set
    // first.
    FT_Set_Pixel_Sizes(f.face, 0, 32);
    f.pixelSize = 32;
    // The HarfBuzz font reads sizes from the face, so it follows UseSize.
    f.font = hb_ft_font_create_referenced(f.face);
    f.path = path;
    f.hanLanguage = std::string(hanLanguage);
    faces.push_back(std::move(f));
    return true;
  }

  bool CoversAll(size_t face, std::span<const char32_t> cps) const {
    return std::all_of(cps.begin(), cps.end(), [&](char32_t cp) { return faces[face].Covers(cp); });
  }

  // The face for one grapheme cluster, given the face of the run before it (SIZE_MAX at a start).
  size_t Choose(std::span<const char32_t> cps, size_t current, const std::string& language) {
    // The first code point decides the script for the whole cluster, which must not be empty.
    const char32_t base = cps.front();
    // Keeping the current face here saves Shape from starting a new run at each space or digit.
    if (current != SIZE_MAX && IsNeutral(base) && CoversAll(current, cps)) return current;
    std::vector<size_t> order;
    order.reserve(faces.size());
    CjkKind kind = CjkKindOf(base);
    if (kind != CjkKind::None) {
      std::string want = kind == CjkKind::Hangul ? "ko" : kind == CjkKind::Kana ? "ja" : language;
      bool tagged = std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.hanLanguage == want; });
      if (!tagged) want = "ja";  // Han under any other language: the Japanese forms
      for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].hanLanguage == want) order.push_back(i);
      }
    }
    // The whole chain follows the preferred faces, so those are listed twice, which costs only a
    // repeated test. With all five UI faces and the language "de", a Han character tries 3, 0, 1,
    // 2, 3, 4.
    for (size_t i = 0; i < faces.size(); ++i) order.push_back(i);
    for (size_t i : order) {
      if (CoversAll(i, cps)) return i;
    }
    // No face has the whole cluster, so one that draws at least the base is taken; a mark it lacks
    // shows as a missing glyph.
    for (size_t i : order) {
      if (faces[i].Covers(base)) return i;
    }
    if (reported.insert(base).second) {
      Log::Warning("No UI font face draws U+{:04X}; it shows as a missing glyph", static_cast<uint32_t>(base));
    }
    // The current face draws its own missing glyph, so the run is not cut; face 0 does so only at
    // the start of a text.
    return current != SIZE_MAX ? current : 0;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path, int faceIndex) {
  // make_unique cannot reach the private constructor.
  std::unique_ptr<Font> f(new Font());
  f->path_ = path;
  if (!f->impl_->AddFace(path, faceIndex, {})) return nullptr;
  f->impl_->buffer = hb_buffer_create();
  return f;
}

bool Font::AddFallback(const std::string& path, int faceIndex, std::string_view hanLanguage) {
  if (!impl_->AddFace(path, faceIndex, hanLanguage)) return false;
  ++generation_;
  return true;
}

void Font::SetLanguage(std::string_view code) {
  // Setting the same code again leaves the generation alone, so cached layouts stay valid.
  if (language_ == code) return;
  language_ = std::string(code);
  ++generation_;
}

size_t Font::faceCount() const { return impl_->faces.size(); }

bool Font::Covers(char32_t codePoint) {
  return std::any_of(impl_->faces.begin(), impl_->faces.end(),
                     [codePoint](const Impl::Face& f) { return f.Covers(codePoint); });
}

std::string Font::FindUIFontPath() {
  // Debian's fonts-noto-core; other distributions put the same files under fonts/noto.
  return FindFile({"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "/usr/share/fonts/noto/NotoSans-Regular.ttf",
                   "/usr/share/fonts/google-noto/NotoSans-Regular.ttf"});
}

Font* Font::UIFont() {
  // The lambda runs once and a null result is kept as well, so later calls neither search nor log
  // again.
  static std::unique_ptr<Font> font = [] {
    std::string path = FindUIFontPath();
    if (path.empty()) {
      Log::Error(
          "UI font missing: NotoSans-Regular.ttf not found (install the Debian package fonts-noto-core); "
          "texts are not drawn");
      return std::unique_ptr<Font>();
    }
    std::unique_ptr<Font> f = Open(path);
    if (!f) return f;
    // Debian's fonts-noto-core (Devanagari, Thai) and fonts-noto-cjk (faces 0 and 1 of the collection
    // are the Japanese and Korean forms).
    struct Fallback {
      std::string path;
      int index;
      const char* han;
      const char* package;
    };
    // The order matters, since Choose takes the first face that covers a cluster. The CJK
    // collection is listed twice, once for each face index and language tag.
    const Fallback fallbacks[] = {
        {FindFile({"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                   "/usr/share/fonts/noto/NotoSansDevanagari-Regular.ttf"}),
         0, "", "fonts-noto-core"},
        {FindFile({"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
                   "/usr/share/fonts/noto/NotoSansThai-Regular.ttf"}),
         0, "", "fonts-noto-core"},
        {FindFile({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                   "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"}),
         0, "ja", "fonts-noto-cjk"},
        {FindFile({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                   "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"}),
         1, "ko", "fonts-noto-cjk"},
    };
    for (const Fallback& fb : fallbacks) {
      if (fb.path.empty()) {
        Log::Error("UI font face missing (install the Debian package {}): some languages draw missing glyphs",
                   fb.package);
        continue;
      }
      f->AddFallback(fb.path, fb.index, fb.han);
    }
    // Applies a language chosen before the fonts were opened; later choices arrive through
    // gUIFont.
    f->SetLanguage(UILanguage());
    gUIFont = f.get();
    return f;
  }();
  return font.get();
}

void Font::SetUILanguage(std::string_view code) {
  UILanguage() = std::string(code);
  if (gUIFont) gUIFont->SetLanguage(code);
}

FontMetrics Font::Metrics(int pixelSize) { return Metrics(pixelSize, {}); }

FontMetrics Font::Metrics(int pixelSize, std::span<const ShapedGlyph> glyphs) {
  uint32_t used = 1;  // the first face always counts: empty lines keep its height
  for (const ShapedGlyph& g : glyphs) {
    uint32_t face = FaceOf(g.glyph);
    // The mask has one bit per face for the first 32; a shift by 32 or more would be undefined, so
    // later faces do not count in the measures.
    if (face < 32) used |= 1u << face;
  }
  FontMetrics out;
  for (size_t i = 0; i < impl_->faces.size() && i < 32; ++i) {
    if (!(used & (1u << i))) continue;
    Impl::Face& f = impl_->faces[i];
    f.UseSize(pixelSize);
    // These values are 26.6 fixed point, so 1216 / 64 = 19 pixels. The descender is negative below
    // the baseline: -320 becomes 5.
    const FT_Size_Metrics& m = f.face->size->metrics;
    out.ascender = std::max(out.ascender, static_cast<float>(m.ascender) / 64.0f);
    out.descender = std::max(out.descender, static_cast<float>(-m.descender) / 64.0f);
    out.lineHeight = std::max(out.lineHeight, static_cast<float>(m.height) / 64.0f);
  }
  return out;
}

std::vector<ShapedGlyph> Font::Shape(std::string_view utf8, int pixelSize) {
  std::vector<ShapedGlyph> out;
  if (utf8.empty() || impl_->faces.empty()) return out;
  // Grapheme clusters first: a cluster is never split between two faces.
  std::vector<size_t> bounds = GraphemeBoundaries(utf8);
  struct Run {
    size_t face, begin, end;
  };
  std::vector<Run> runs;
  std::vector<char32_t> cps;
  // SIZE_MAX means no run yet, so even a leading space goes through the full search in Choose.
  size_t current = SIZE_MAX;
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    cps.clear();
    // DecodeUtf8 moves `at` past what it reads; the loop has no other step.
    for (size_t at = bounds[i]; at < bounds[i + 1];) cps.push_back(DecodeUtf8(utf8, at));
    size_t face = impl_->Choose(cps, current, language_);
    // Clusters with faces 0, 0, 3, 0 give three runs, as only neighbours are joined.
    if (face != current || runs.empty()) {
      runs.push_back({face, bounds[i], bounds[i + 1]});
      current = face;
    } else {
      runs.back().end = bounds[i + 1];
    }
  }
  hb_buffer_t* buf = impl_->buffer;
  for (const Run& run : runs) {
    Impl::Face& face = impl_->faces[run.face];
    face.UseSize(pixelSize);
    hb_buffer_reset(buf);
    // The whole text is the context (clusters are byte offsets into it); only the run is shaped.
    hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), static_cast<unsigned>(run.begin),
                       static_cast<int>(run.end - run.begin));
    hb_buffer_guess_segment_properties(buf);
    // Must follow the guess, which fills in the process locale's language; this one replaces it
    // and can select language-specific glyph forms.
    if (!language_.empty()) hb_buffer_set_language(buf, hb_language_from_string(language_.c_str(), -1));
    // Within a right-to-left run the glyphs come out in visual order, so their clusters fall
    // instead of rise.
    hb_shape(face.font, buf, nullptr, 0);
    unsigned int n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // Glyph 0x41 of face 3 becomes 0x03000041.
    const uint32_t tag = static_cast<uint32_t>(run.face) << kFaceShift;
    for (unsigned int i = 0; i < n; ++i) {
      out.push_back({tag | (info[i].codepoint & kGlyphMask), info[i].cluster,
                     static_cast<float>(pos[i].x_advance) / 64.0f, static_cast<float>(pos[i].x_offset) / 64.0f,
                     static_cast<float>(pos[i].y_offset) / 64.0f});
    }
  }
  return out;
}

GlyphBitmap Font::Render(uint32_t glyph, int pixelSize) {
  GlyphBitmap out;
  uint32_t faceIndex = FaceOf(glyph);
  // An id whose face number lies beyond this chain gives an empty picture.
  if (faceIndex >= impl_->faces.size()) return out;
  Impl::Face& f = impl_->faces[faceIndex];
  f.UseSize(pixelSize);
  if (FT_Load_Glyph(f.face, GlyphIndexOf(glyph), FT_LOAD_DEFAULT) != 0) return out;
  FT_GlyphSlot slot = f.face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
  // The slot belongs to the face and is overwritten by the next glyph loaded, so the pixels are
  // copied out.
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // pitch is the byte step between rows and can exceed the width; the copy packs the rows
    // without gaps.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return out;
}

}  // namespace engine
