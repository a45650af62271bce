#pragma once

#include "engine/template/FieldRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

/// A button: a left click or a submit on it, while it is interactable, runs its click listeners
/// (see UIEvent for the snapshot and removal rules).
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  static void RegisterFields(FieldRegistry<Button>& f) { RegisterSelectableFields(f); }

  UIEvent<>& onClick() { return onClick_; }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(PointerEventData& data) override;

 private:
  void Press();

  UIEvent<> onClick_;
};

}  // namespace engine
