#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"

namespace game::screens {

/// Lets the pointer events of an overlay pass to one chosen object below it: a press, release or
/// click on this object is delivered to `target` when `target` is under the pointer.
class EventPermeate : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  /// The object that receives the passed events.
  engine::Ref<engine::GameObject> target;

  static void RegisterFields(engine::FieldRegistry<EventPermeate>& f);

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  /// A submit, then a click, each after its own raycast.
  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  /// Deliver one event to `target` when it is among the hits under the pointer.
  void PassEvent(engine::PointerEventData& data, engine::UIEventType type);
};

}  // namespace game::screens
