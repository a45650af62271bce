#include "game/world/WorldWidgets.h"

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  angle.y += engine::Time::deltaTime() * kDegreesPerSecond;
  transform()->SetEulerAngles(angle);
}

void LookToScreen3dUI::Start() { mainCamera = engine::Camera::main(); }

void LookToScreen3dUI::LateUpdate() {
  // The camera may come later than the label (a level built before its camera rig).
  if (!mainCamera) mainCamera = engine::Camera::main();
  engine::Camera* camera = mainCamera.Get();
  if (!camera) return;
  transform()->SetRotation(camera->transform()->rotation());
}

}  // namespace game
