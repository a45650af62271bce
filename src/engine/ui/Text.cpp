#include "engine/ui/Text.h"

namespace engine {

void Text::RegisterFields(FieldRegistry<Text>& f) {
  RegisterGraphicFields(f);
  f.Field("text", &Text::text_).Field("fontSize", &Text::fontSize_);
}

}  // namespace engine
