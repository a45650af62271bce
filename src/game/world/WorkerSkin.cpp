#include "game/world/WorkerSkin.h"

#include "engine/render/MeshRenderer.h"
#include "game/models/ModelMgr.h"

namespace game {

void ApplySkinColor(engine::Transform& character, SkinColor color) {
  engine::Transform* body = character.Find("model/look");
  auto* renderer = body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  constexpr float kScale = 1.0f / 255.0f;
  renderer->material()->SetColor("_BaseColor", {static_cast<float>(color.r) * kScale, static_cast<float>(color.g) * kScale,
                                                static_cast<float>(color.b) * kScale, static_cast<float>(color.a) * kScale});
}

void ApplyPlayerSkinColor(engine::Transform& character) {
  ApplySkinColor(character, Models().Player().GetCurSkinColor());
}

}  // namespace game
