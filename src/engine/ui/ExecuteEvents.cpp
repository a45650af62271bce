/*
 * Delivers a UI event to those components of an object that implement the matching handler
 * interface. GetEventHandler climbs from a starting object to the nearest one CanHandle accepts,
 * ExecuteHierarchy hands that object to Execute, and Execute calls its handlers in component
 * order. Three switches over the event type have to stay in step: HandlesType picks the interface
 * to test, Call casts to that same interface, and EventName labels the call for its description.
 * Nothing is kept between deliveries; whatever a handler changes travels in the caller's event
 * data.
 */
#include "engine/ui/ExecuteEvents.h"

#include <string>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

const char* EventName(UIEventType type) {
  switch (type) {
    case UIEventType::PointerDown: return "OnPointerDown";
    case UIEventType::PointerUp: return "OnPointerUp";
    case UIEventType::PointerClick: return "OnPointerClick";
    case UIEventType::Submit: return "OnSubmit";
    case UIEventType::BeginDrag: return "OnBeginDrag";
    case UIEventType::Drag: return "OnDrag";
    case UIEventType::EndDrag: return "OnEndDrag";
    case UIEventType::Select: return "OnSelect";
    case UIEventType::Deselect: return "OnDeselect";
  }
  return "?";
}

// The cast goes sideways from Component to an interface it does not derive from, so it is resolved
// at run time from the object's real type; a null component gives false.
template <typename H>
bool Handles(Component* c) {
  return dynamic_cast<H*>(c) != nullptr;
}

bool HandlesType(Component* c, UIEventType type) {
  switch (type) {
    case UIEventType::PointerDown: return Handles<IPointerDownHandler>(c);
    case UIEventType::PointerUp: return Handles<IPointerUpHandler>(c);
    case UIEventType::PointerClick: return Handles<IPointerClickHandler>(c);
    case UIEventType::Submit: return Handles<ISubmitHandler>(c);
    case UIEventType::BeginDrag: return Handles<IBeginDragHandler>(c);
    case UIEventType::Drag: return Handles<IDragHandler>(c);
    case UIEventType::EndDrag: return Handles<IEndDragHandler>(c);
    case UIEventType::Select: return Handles<ISelectHandler>(c);
    case UIEventType::Deselect: return Handles<IDeselectHandler>(c);
  }
  return false;
}

// Requires that HandlesType returned true for the same component and type, because the cast
// results are dereferenced without a test.
void Call(Component* c, UIEventType type, PointerEventData& d) {
  switch (type) {
    case UIEventType::PointerDown: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(d); break;
    case UIEventType::PointerUp: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(d); break;
    case UIEventType::PointerClick: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(d); break;
    case UIEventType::Submit: dynamic_cast<ISubmitHandler*>(c)->OnSubmit(d); break;
    case UIEventType::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(d); break;
    case UIEventType::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(d); break;
    case UIEventType::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(d); break;
    case UIEventType::Select: dynamic_cast<ISelectHandler*>(c)->OnSelect(d); break;
    case UIEventType::Deselect: dynamic_cast<IDeselectHandler*>(c)->OnDeselect(d); break;
  }
}

// Null at the root, which is what ends the climb in GetEventHandler.
GameObject* ParentObject(const GameObject* go) {
  Transform* p = go->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

}  // namespace

bool ExecuteEvents::CanHandle(const GameObject* target, UIEventType type) {
  if (!target || target->IsDestroyed()) return false;
  for (const auto& c : target->components()) {
    // The same three conditions as in Execute, so an object chosen here has a handler to call
    // there.
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && HandlesType(c.get(), type)) return true;
  }
  return false;
}

bool ExecuteEvents::Execute(GameObject* target, UIEventType type, PointerEventData& data) {
  if (!target || target->IsDestroyed()) return false;
  // A handler may add components; call the ones there now, each only while it is still live.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && HandlesType(c.get(), type)) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& h : handlers) {
    Component* c = h.Get();
    // An earlier handler in this loop may have destroyed or disabled this component since the list
    // was built.
    if (!c || !c->isActiveAndEnabled()) continue;
    // One boundary per call lets the remaining handlers run after one fails. All of them share the
    // same data, so a flag one clears is seen by the next and by the caller.
    Guarded([&] { Call(c, type, data); }, [&] { return DescribeCall(c, EventName(type)); });
  }
  // Tells whether a handler was found, even if it was skipped or failed in the loop.
  return !handlers.empty();
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* target, UIEventType type) {
  for (GameObject* go = target; go; go = ParentObject(go)) {
    if (CanHandle(go, type)) return go;
  }
  return nullptr;
}

// One object takes the event: with handlers on both a panel and a button inside it, a press on the
// button's label reaches the button and not the panel.
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* target, UIEventType type, PointerEventData& data) {
  GameObject* handler = GetEventHandler(target, type);
  if (handler) Execute(handler, type, data);
  return handler;
}

}  // namespace engine
