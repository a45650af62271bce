#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

/// A text label.
class Text : public Graphic {
 public:
  static void RegisterFields(FieldRegistry<Text>& f);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }

 private:
  std::string text_;
  int32_t fontSize_ = 32;
};

}  // namespace engine
