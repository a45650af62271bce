#pragma once

#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// Base of the widgets a player operates. A widget is interactable when its own flag is set and
/// every canvas group above it allows interaction.
class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  /// Own flag, canvas groups, and the component live (active and enabled).
  bool IsInteractable() const;

 protected:
  template <typename T>
  static void RegisterSelectableFields(FieldRegistry<T>& f) {
    f.Field("interactable", &Selectable::interactable_);
  }

 private:
  bool interactable_ = true;
};

}  // namespace engine
