#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine::uitest {

/// A rectangle object under parent, laid out with the given values.
inline RectTransform* MakeRect(Scene& scene, Transform* parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition = {}) {
  GameObject* go = scene.CreateGameObject(std::move(name), parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(anchoredPosition);
  return rt;
}

/// A centred rectangle of a size at an anchored position.
inline RectTransform* MakeBox(Scene& scene, Transform* parent, std::string name, Vector2 size, Vector2 at = {}) {
  return MakeRect(scene, parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
}

}  // namespace engine::uitest
