/*
 * Looks up a graphic's rectangle and canvas on each call instead of storing them, and adds the
 * rectangle on awake when the object has none.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::IsRaycastLocationValid(Vector2 /*screenPoint*/, Camera* /*eventCamera*/) { return true; }

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace engine
