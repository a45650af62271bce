/*
 * Registers the label's fields and keeps one text layout together with the inputs it was built
 * from. Setters only write fields; the next Layout call finds the change by comparison. The
 * returned reference points into that cache, so a later rebuild overwrites what it refers to.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {

void Text::RegisterFields(FieldRegistry<Text>& f) {
  RegisterGraphicFields(f);
  f.Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("horizontalAlign", &Text::horizontalAlign_)
      .Field("verticalAlign", &Text::verticalAlign_)
      .Field("bestFit", &Text::bestFit_)
      .Field("bestFitMinSize", &Text::bestFitMinSize_);
}

const TextLayout& Text::Layout(Font& font, Vector2 box, float scale) {
  Cache& c = cache_;
  if (c.valid && c.font == &font && c.generation == font.generation() && c.text == text_ && c.fontSize == fontSize_ &&
      c.minSize == bestFitMinSize_ && c.bestFit == bestFit_ && c.h == horizontalAlign_ && c.v == verticalAlign_ &&
      c.box == box && c.scale == scale) {
    return c.layout;
  }
  // Font size 32 at scale 1.5 gives 48 pixels; tiny results are raised to 1.
  int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
  if (bestFit_) {
    int minPixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(bestFitMinSize_) * scale)));
    // A minimum above the font size is lowered to it, so the search range cannot invert: 40 and 32
    // at scale 1 search 32 to 32.
    pixelSize = TextLayout::BestFitSize(font, text_, std::min(minPixels, pixelSize), pixelSize, box);
  }
  c.layout = TextLayout::Build(font, text_, pixelSize, box, horizontalAlign_, verticalAlign_);
  c.text = text_;
  c.font = &font;
  c.generation = font.generation();
  c.fontSize = fontSize_;
  c.minSize = bestFitMinSize_;
  c.bestFit = bestFit_;
  c.h = horizontalAlign_;
  c.v = verticalAlign_;
  c.box = box;
  c.scale = scale;
  c.pixelSize = pixelSize;
  c.valid = true;
  return c.layout;
}

}  // namespace engine
