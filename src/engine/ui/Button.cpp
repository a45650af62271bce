/*
 * Funnels left clicks and submits through Press, so both pass one interactable check before the
 * named listener call.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Scene.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit(PointerEventData& /*data*/) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  onClick_.InvokeNamed(DescribeCall(this, "click listener"));
}

}  // namespace engine
