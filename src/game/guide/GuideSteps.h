#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Transform.h"

namespace game {
class GuideCtrl;
}

/// Small pieces the tutorial's switch and its rock hooks share.
namespace game::guide {

/// The level board's world guide, or null between levels.
GuideCtrl* World();
/// The localized arrow text of a step's guide row; the empty text when the step has no row.
std::string Text(int32_t step);
/// The count in the `ConditionPara` of a step's guide row; a missing row writes one error line
/// and counts 0.
int32_t Count(int32_t step);
/// Grant the experience of a step's guide row (a missing row grants nothing).
void Exp(int32_t step);
/// Hide the guide line and every arrow.
void HideAll();
/// Fly the camera to `target` and hold it there `seconds`, as every tutorial focus does.
void Focus(engine::Transform* target, float seconds);
/// The HUD's own tutorial check, when the HUD exists.
void HudCheck();
/// Re-run the level board's step switch with logging, when a board exists.
void RunSwitch();

}  // namespace game::guide
