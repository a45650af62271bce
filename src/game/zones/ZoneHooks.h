#pragma once

#include <string>

#include "engine/scene/Transform.h"

namespace game::zone {

// What the work zones ask of the HUD, the world guide and the level board; each call does nothing
// where its receiver is gone (no HUD, no board, no worker).

/// The HUD tip over the worker with the localized text of `key` and icon `iconState`.
void ShowWorkerTip(const std::string& key, int32_t iconState);
/// Hide the HUD tip over the worker.
void HideWorkerTip();
/// Hide the guide line and the guide arrow over `zone`.
void HideGuide(engine::Transform* zone);
/// Log the end of tutorial step `step`, store `next` as the step, then let the board show it.
void EndGuideStep(int32_t step, int32_t next);
/// The board shows the stored tutorial step and logs its start.
void CheckBoardGuide();

}  // namespace game::zone
