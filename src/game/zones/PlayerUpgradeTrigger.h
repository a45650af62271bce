#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The zone that opens the worker upgrade screen; its stay-time behaviour arrives with the
/// screen-opening zones.
class PlayerUpgradeTrigger : public engine::Component {};

}  // namespace game
