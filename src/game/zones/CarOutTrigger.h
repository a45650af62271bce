#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The zone where the worker leaves the vehicle; shown while the worker drives.
class CarOutTrigger : public engine::Component {};

}  // namespace game
