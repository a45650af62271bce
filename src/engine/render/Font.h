#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A glyph placed by the shaper: its glyph (see Font for the face it belongs to), the text byte it
/// came from, and where the pen goes next. Pixels at the size it was shaped for; y grows upwards.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // byte offset of the first character it draws
  float advance = 0.0f;
  float xOffset = 0.0f;
  float yOffset = 0.0f;
};

/// A glyph's coverage picture, rows from the top, with its place relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pen to the picture's left edge
  int top = 0;   // baseline to the picture's top edge (up)
  std::vector<uint8_t> coverage;
};

/// Vertical measures at one pixel size: ascender above the baseline, descender below (positive),
/// and the distance between baselines.
struct FontMetrics {
  float ascender = 0.0f;
  float descender = 0.0f;
  float lineHeight = 0.0f;
};

/// A chain of font faces opened with FreeType and shaped with HarfBuzz. Main thread only.
///
/// Each grapheme cluster of a text takes the first face that covers all its code points; spaces,
/// digits and punctuation stay with the face of the run they are in when it covers them, so a line
/// of Thai or Hindi is one run. Han ideographs and CJK punctuation try first the face tagged with
/// the current language (Japanese forms under "ja", Korean under "ko"). Each run is shaped with its
/// own face. A code point no face covers draws the first face's missing glyph and is logged once.
///
/// A glyph carries its face: the face's place in the chain in the top 8 bits, the glyph index in
/// that face below (`FaceOf`, `GlyphIndexOf`), so a glyph id alone names what to rasterise and
/// the atlas keys glyphs by face, glyph and size. Glyph index 0 is the missing glyph of every face.
class Font {
 public:
  static constexpr uint32_t kFaceShift = 24;
  static constexpr uint32_t kGlyphMask = (1u << kFaceShift) - 1u;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Open a font file (a face of a collection by its index) as a chain of one face; null, with
  /// the reason in the error log, when it cannot be read.
  static std::unique_ptr<Font> Open(const std::string& path, int faceIndex = 0);
  /// Where the UI font (Noto Sans from Debian's fonts-noto-core) is installed; empty when it is not.
  static std::string FindUIFontPath();
  /// The UI font stack, opened at the first call: Noto Sans, Noto Sans Devanagari, Noto Sans Thai,
  /// and the Japanese and Korean faces of Noto Sans CJK. Null (logged once) without Noto Sans; a
  /// missing fallback face is logged once and left out.
  static Font* UIFont();
  /// The language of the UI font stack (a code such as "ja"); the localization sets it.
  static void SetUILanguage(std::string_view code);

  /// Append a fallback face; `hanLanguage` tags the face Han characters prefer under that
  /// language. False (logged) when the face cannot be read.
  bool AddFallback(const std::string& path, int faceIndex = 0, std::string_view hanLanguage = {});
  /// The language that picks the face of Han characters.
  void SetLanguage(std::string_view code);
  const std::string& language() const { return language_; }
  /// Changes whenever a face is added or the language changes (cached layouts compare it).
  uint64_t generation() const { return generation_; }

  /// The first face's file.
  const std::string& path() const { return path_; }
  size_t faceCount() const;
  /// Whether some face has a glyph for the code point.
  bool Covers(char32_t codePoint);
  static uint32_t FaceOf(uint32_t glyph) { return glyph >> kFaceShift; }
  static uint32_t GlyphIndexOf(uint32_t glyph) { return glyph & kGlyphMask; }

  /// The first face's measures.
  FontMetrics Metrics(int pixelSize);
  /// The largest measures among the faces these glyphs come from (the first face's when none).
  FontMetrics Metrics(int pixelSize, std::span<const ShapedGlyph> glyphs);
  /// Shape one line of UTF-8 text (direction and script guessed from the text, each run with the
  /// face that covers it).
  std::vector<ShapedGlyph> Shape(std::string_view utf8, int pixelSize);
  /// Rasterise a glyph; an empty picture for glyphs that draw nothing (spaces).
  GlyphBitmap Render(uint32_t glyph, int pixelSize);

 private:
  Font();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::string language_;
  uint64_t generation_ = 1;
};

}  // namespace engine
