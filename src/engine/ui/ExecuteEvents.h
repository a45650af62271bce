#pragma once

#include "engine/ui/EventHandlers.h"

namespace engine {

enum class UIEventType { PointerDown, PointerUp, PointerClick, Submit, BeginDrag, Drag, EndDrag, Select, Deselect };

/// Delivery of UI events to chosen objects.
class ExecuteEvents {
 public:
  /// Deliver to every live handler of the type on the object itself; true when there was one.
  /// Each handler call is an error boundary.
  static bool Execute(GameObject* target, UIEventType type, PointerEventData& data);
  /// Deliver to the object or its nearest ancestor that has a handler; returns that object or null.
  static GameObject* ExecuteHierarchy(GameObject* target, UIEventType type, PointerEventData& data);
  /// The object or nearest ancestor with a live handler of the type, or null.
  static GameObject* GetEventHandler(GameObject* target, UIEventType type);
  /// Whether the object itself has a live handler of the type.
  static bool CanHandle(const GameObject* target, UIEventType type);
};

}  // namespace engine
