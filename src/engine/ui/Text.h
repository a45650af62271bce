#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

/// A text label: shaped with the UI font stack, wrapped to its rectangle's width and aligned in
/// it. With best fit the size is the largest from `bestFitMinSize` up to `fontSize` whose lines
/// fit the rectangle.
class Text : public Graphic {
 public:
  using HorizontalAlign = TextLayout::HorizontalAlign;
  using VerticalAlign = TextLayout::VerticalAlign;

  static void RegisterFields(FieldRegistry<Text>& f);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
  void SetHorizontalAlign(HorizontalAlign a) { horizontalAlign_ = a; }
  VerticalAlign verticalAlign() const { return verticalAlign_; }
  void SetVerticalAlign(VerticalAlign a) { verticalAlign_ = a; }
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on) { bestFit_ = on; }
  int bestFitMinSize() const { return bestFitMinSize_; }
  void SetBestFitMinSize(int size) { bestFitMinSize_ = size; }

  /// The layout in a box at a scale (screen pixels per canvas unit): built when the text, its
  /// settings, the box, the scale or the font changed since the last call, else the kept one.
  const TextLayout& Layout(Font& font, Vector2 box, float scale);
  /// The pixel size the last Layout used (after best fit).
  int layoutPixelSize() const { return cache_.pixelSize; }

 private:
  std::string text_;
  int32_t fontSize_ = 32;
  HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
  VerticalAlign verticalAlign_ = VerticalAlign::Middle;
  bool bestFit_ = false;
  int32_t bestFitMinSize_ = 10;

  struct Cache {
    std::string text;
    const Font* font = nullptr;
    uint64_t generation = 0;
    int32_t fontSize = 0;
    int32_t minSize = 0;
    bool bestFit = false;
    HorizontalAlign h{};
    VerticalAlign v{};
    Vector2 box{};
    float scale = 0.0f;
    int pixelSize = 0;
    bool valid = false;
    TextLayout layout;
  } cache_;
};

}  // namespace engine
