/*
 * Tints a character by writing a skin colour into its body's material. ApplyPlayerSkinColor
 * fetches the current colour from the player model, and ApplySkinColor converts it and looks up
 * the renderer.
 */
#include "game/world/WorkerSkin.h"

#include "engine/render/MeshRenderer.h"
#include "game/models/ModelMgr.h"

namespace game {

engine::Color ToColor(SkinColor color) {
  // Divides each channel by 255, so 51 becomes 0.2.
  return {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
          static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f};
}

void ApplySkinColor(engine::Transform& character, SkinColor color) {
  engine::Transform* body = character.Find("model/look");
  auto* renderer = body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
  if (renderer) renderer->material()->SetColor("_BaseColor", ToColor(color));
}

void ApplyPlayerSkinColor(engine::Transform& character) {
  ApplySkinColor(character, Models().Player().GetCurSkinColor());
}

}  // namespace game
