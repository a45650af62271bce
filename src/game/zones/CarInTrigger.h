#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The zone where the worker boards the vehicle; shown while the worker is on foot.
class CarInTrigger : public engine::Component {};

}  // namespace game
