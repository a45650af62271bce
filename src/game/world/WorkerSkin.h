#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Transform.h"
#include "game/models/PlayerModel.h"

namespace game {

/// The skin colour as a colour of the engine (channels 0 to 1).
engine::Color ToColor(SkinColor color);

/// Paint a character's body (the renderer on its child "model/look": the worker and the profile
/// preview) in the skin colour, on the body's own material. Nothing when it has no such child.
void ApplySkinColor(engine::Transform& character, SkinColor color);

/// The chosen skin colour of PlayerModel on the character.
void ApplyPlayerSkinColor(engine::Transform& character);

}  // namespace game
