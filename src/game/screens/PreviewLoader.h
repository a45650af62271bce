#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game::screens {

// The 3D previews of the screens: a template with its own camera that draws into a render
// texture, placed under the scene object "StartUp" on the preview layer.

/// Load the preview template at `location` and place it under "StartUp", keeping the template's own
/// position. Empty when there is no such template or no "StartUp", and when `owner` went while the
/// template loaded: a preview that arrives late is destroyed, so nothing is left drawing for a
/// closed screen. A failed load ends the task with its error.
engine::Task<engine::Ref<engine::GameObject>> LoadPreview(std::string location, engine::Ref<engine::Component> owner);

/// The target texture of the camera on the preview's child "Camera", or null.
std::shared_ptr<const engine::Texture> PreviewTexture(const engine::GameObject& preview);

/// Destroy the preview when there is one and clear the handle.
void DestroyPreview(engine::Ref<engine::GameObject>& preview);

}  // namespace game::screens
