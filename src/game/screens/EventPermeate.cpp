/*
 * Sends each pointer callback through PassEvent, which raycasts again at the pointer position and
 * forwards the event only if the target is among the hits.
 */
#include "game/screens/EventPermeate.h"

#include "engine/ui/EventSystem.h"

namespace game::screens {

void EventPermeate::RegisterFields(engine::FieldRegistry<EventPermeate>& f) {
  f.Field("target", &EventPermeate::target);
}

void EventPermeate::OnPointerDown(engine::PointerEventData& data) { PassEvent(data, engine::UIEventType::PointerDown); }

void EventPermeate::OnPointerUp(engine::PointerEventData& data) { PassEvent(data, engine::UIEventType::PointerUp); }

void EventPermeate::OnPointerClick(engine::PointerEventData& data) {
  PassEvent(data, engine::UIEventType::Submit);
  PassEvent(data, engine::UIEventType::PointerClick);
}

void EventPermeate::PassEvent(engine::PointerEventData& data, engine::UIEventType type) {
  engine::EventSystem* events = engine::EventSystem::current();
  engine::GameObject* to = target.Get();
  if (!events || !to) return;
  for (const engine::RaycastResult& hit : events->RaycastAll(data.position)) {
    // The hit must be the target itself; a hit on one of its children does not count. The first
    // match ends the search, so one call delivers at most one event.
    if (hit.gameObject.Get() != to) continue;
    engine::ExecuteEvents::Execute(to, type, data);
    return;
  }
}

}  // namespace game::screens
