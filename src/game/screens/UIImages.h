#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game::screens {

/// Load an image asset by location from the default package and, when it arrives and the image
/// still exists, put it on the image (at the picture's own size with `nativeSize`). Nothing waits
/// for icons: callers forget the task.
engine::Task<> LoadImageInto(engine::Ref<engine::Image> image, std::string location, bool nativeSize);

}  // namespace game::screens
