#pragma once

#include <cstdint>

#include "engine/scene/Transform.h"

namespace game::zoneguide {

/// The end of a tutorial step that pointed at a zone, when it is the saved step: the guide line
/// and the zone's arrow hidden, the end logged, `next` stored and the step switch run.
void CompletePointedStep(engine::Transform* zone, int32_t step, int32_t next);

}  // namespace game::zoneguide
