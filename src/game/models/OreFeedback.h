#pragma once

namespace game {

/// Ore arriving at the worker: "Sounds_resource_in" and the throttled ore-in vibration.
void ResourceInFeedback();
/// Ore leaving the worker: "Sounds_resource_out" and the throttled ore-out vibration.
void ResourceOutFeedback();

}  // namespace game
