#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A glyph placed by the shaper: its index in the font, the text byte it came from, and where the
/// pen goes next. Pixels at the size it was shaped for; y grows upwards.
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

/// A font file opened with FreeType and shaped with HarfBuzz. Main thread only.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Open a font file; null, with the reason in the error log, when it cannot be read.
  static std::unique_ptr<Font> Open(const std::string& path);
  /// Where the UI font (Noto Sans from Debian's fonts-noto-core) is installed; empty when it is not.
  static std::string FindUIFontPath();
  /// The UI font, opened at the first call; null (logged once) when it is not installed.
  static Font* UIFont();

  const std::string& path() const { return path_; }
  FontMetrics Metrics(int pixelSize);
  /// Shape one line of UTF-8 text (direction and script guessed from the text).
  std::vector<ShapedGlyph> Shape(std::string_view utf8, int pixelSize);
  /// Rasterise a glyph; an empty picture for glyphs that draw nothing (spaces).
  GlyphBitmap Render(uint32_t glyph, int pixelSize);

 private:
  Font() = default;
  void UseSize(int pixelSize);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace engine
