/*
 * Answers whether a widget can be operated now, asking canvas groups last.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace engine
