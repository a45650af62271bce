/*
 * Turns pointer, text and key input into events on UI objects. Host calls go to the most recently
 * enabled system. A pointer-down raycasts, updates the selection and records press and drag
 * targets per pointer id; moves and the release work from that record, and the release removes it.
 * Raycasts refresh the root canvases, collect the graphics under the point and sort them topmost
 * first. Text and keys go to the selected object, wherever the pointers are.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/ErrorBoundary.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

struct Candidate {
  RaycastResult result;
  bool overlay = false;
  size_t canvasOrder = 0;
  size_t found = 0;  // order of discovery, the last tie-break
};

// Every filter from the graphic's object up to its root canvas must accept the point.
bool FiltersAccept(GameObject* go, const GameObject* canvasObject, Vector2 point, Camera* camera) {
  for (GameObject* g = go; g;) {
    for (const auto& c : g->components()) {
      if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
      if (auto* filter = dynamic_cast<IRaycastFilter*>(c.get())) {
        // A filter that fails lets the touch through, so a broken mask cannot swallow every touch.
        bool valid = false;
        Component* comp = c.get();
        Guarded([&] { valid = filter->IsRaycastLocationValid(point, camera); },
                [comp] { return DescribeCall(comp, "IsRaycastLocationValid"); });
        if (!valid) return false;
      }
    }
    if (g == canvasObject) break;
    Transform* p = g->transform()->parent();
    g = p ? p->gameObject() : nullptr;
  }
  return true;
}

// Walks depth first, parents before children. blocks is passed by value, so a group affects only
// its own subtree; depth is a shared counter, so numbers rise through the whole canvas in
// hierarchy order. Nested canvases are walked as part of this root, and their graphics are
// credited to it.
void Collect(Transform* t, bool blocks, Vector2 point, Camera* camera, Canvas* canvas, int& depth,
             std::vector<RaycastResult>& out) {
  GameObject* go = t->gameObject();
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
  for (CanvasGroup* group : go->GetComponents<CanvasGroup>()) {
    if (!group->enabled()) continue;
    // Non-blocking subtrees are still walked, because a group further down that ignores its
    // parents can turn blocking back on.
    blocks = group->ignoreParentGroups() ? group->blocksRaycasts() : blocks && group->blocksRaycasts();
  }
  for (Graphic* g : go->GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    // Counted before the hit tests, so a graphic's depth does not depend on the point or on which
    // others are hit.
    int d = depth++;
    if (!blocks || !g->raycastTarget()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, point, camera)) continue;
    Vector3 world;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, point, camera, world);
    if (!FiltersAccept(go, canvas->gameObject(), point, camera)) continue;
    RaycastResult r;
    r.gameObject = go;
    r.graphic = g;
    r.canvas = canvas;
    r.eventCamera = camera;
    r.depth = d;
    r.sortingOrder = canvas->sortingOrder();
    r.screenPosition = point;
    r.worldPosition = world;
    out.push_back(r);
  }
  for (Transform* child : t->children()) Collect(child, blocks, point, camera, canvas, depth, out);
}

}  // namespace

void EventSystem::RegisterFields(FieldRegistry<EventSystem>& f) {
  f.Field("dragThreshold", &EventSystem::dragThreshold_);
}

EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Presses in progress are forgotten without release events, so a later PointerUp for them does
  // nothing.
  pointers_.clear();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
  std::vector<Candidate> candidates;
  // Copy: a canvas refresh never enables canvases, but a filter could.
  std::vector<Ref<Canvas>> canvases(Canvas::All().begin(), Canvas::All().end());
  for (size_t order = 0; order < canvases.size(); ++order) {
    Canvas* canvas = canvases[order].Get();
    if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    canvas->Refresh();
    Camera* camera = canvas->eventCamera();
    bool overlay = camera == nullptr;
    std::vector<RaycastResult> hits;
    int depth = 0;
    Collect(canvas->transform(), true, screenPoint, camera, canvas, depth, hits);
    for (RaycastResult& r : hits) candidates.push_back({r, overlay, order, candidates.size()});
  }
  // Overlay hits come first, then higher sorting order, then the later enabled canvas, then
  // greater depth. If overlay canvases A and B share a sorting order and B was enabled last, all
  // of B's hits precede A's.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
    if (a.result.depth != b.result.depth) return a.result.depth > b.result.depth;
    return a.found < b.found;
  });
  std::vector<RaycastResult> out;
  out.reserve(candidates.size());
  for (Candidate& c : candidates) out.push_back(c.result);
  return out;
}

RaycastResult EventSystem::Raycast(Vector2 screenPoint) {
  std::vector<RaycastResult> all = RaycastAll(screenPoint);
  return all.empty() ? RaycastResult{} : all.front();
}

PointerEventData EventSystem::EventData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  if (it != pointers_.end()) return it->second;
  PointerEventData d;
  d.pointerId = pointerId;
  return d;
}

void EventSystem::PointerDown(Vector2 screenPoint, int pointerId, PointerButton button) {
  if (pointers_.count(pointerId)) PointerUp(screenPoint, pointerId);  // a press never seen released
  PointerEventData d;
  d.pointerId = pointerId;
  d.button = button;
  d.position = screenPoint;
  d.pressPosition = screenPoint;
  d.pointerCurrentRaycast = Raycast(screenPoint);
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  d.eligibleForClick = true;
  GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();

  // The selection changes before the press is delivered, and a press on empty space or on an
  // object without a select handler clears it.
  GameObject* selectable = hit ? ExecuteEvents::GetEventHandler(hit, UIEventType::Select) : nullptr;
  if (selectable != selected_.Get()) SetSelectedGameObject(selectable);

  GameObject* press = nullptr;
  if (hit) {
    press = ExecuteEvents::ExecuteHierarchy(hit, UIEventType::PointerDown, d);
    // With no pointer-down handler, the click handler becomes the pressed object, so an object
    // that only handles clicks can still be clicked.
    if (!press) press = ExecuteEvents::GetEventHandler(hit, UIEventType::PointerClick);
  }
  d.pointerPress = press;
  d.rawPointerPress = hit;
  d.pointerDrag = hit ? ExecuteEvents::GetEventHandler(hit, UIEventType::Drag) : nullptr;
  pointers_[pointerId] = d;
}

void EventSystem::PointerMove(Vector2 screenPoint, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;  // hovering sends nothing
  PointerEventData& d = it->second;
  // Measured from the previous event, while the threshold below uses the press position, so slow
  // movement still adds up to a drag.
  d.delta = screenPoint - d.position;
  d.position = screenPoint;
  d.pointerCurrentRaycast = Raycast(screenPoint);
  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  if (!d.dragging) {
    float threshold = static_cast<float>(dragThreshold_);
    // Compares squares to avoid a square root: with a threshold of 10, an offset of (6, 7) gives
    // 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
    if (d.useDragThreshold && (screenPoint - d.pressPosition).SqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute(drag, UIEventType::BeginDrag, d);
    d.dragging = true;
    // When the pressed and dragged objects are the same, the press is kept and can still end in a
    // click.
    if (d.pointerPress.Get() != drag) {
      // Someone else took the gesture: the pressed object is released without a click.
      if (GameObject* press = d.pointerPress.Get()) ExecuteEvents::Execute(press, UIEventType::PointerUp, d);
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  // The move that starts a drag also sends Drag. The target is looked up again because a handler
  // run just above may have destroyed it.
  if (GameObject* dragNow = d.pointerDrag.Get()) ExecuteEvents::Execute(dragNow, UIEventType::Drag, d);
}

void EventSystem::PointerUp(Vector2 screenPoint, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so a handler that releases the same pointer again
  // finds no press and events are not sent twice.
  PointerEventData d = it->second;
  pointers_.erase(it);
  d.delta = screenPoint - d.position;
  d.position = screenPoint;
  d.pointerCurrentRaycast = Raycast(screenPoint);
  GameObject* press = d.pointerPress.Get();
  if (press) ExecuteEvents::Execute(press, UIEventType::PointerUp, d);
  GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();
  // A click needs the release to resolve to the object that was pressed: pressing A and releasing
  // over B sends A a pointer-up, but neither gets a click.
  GameObject* clickHandler = hit ? ExecuteEvents::GetEventHandler(hit, UIEventType::PointerClick) : nullptr;
  // Look the pressed object up again: the pointer-up handler may have destroyed it.
  press = d.pointerPress.Get();
  if (press && press == clickHandler && d.eligibleForClick) ExecuteEvents::Execute(press, UIEventType::PointerClick, d);
  // Comes last, after pointer-up and any click, and only if a drag actually began.
  if (d.dragging) {
    if (GameObject* drag = d.pointerDrag.Get()) ExecuteEvents::Execute(drag, UIEventType::EndDrag, d);
  }
}

void EventSystem::Tap(Vector2 screenPoint, int pointerId) {
  PointerDown(screenPoint, pointerId);
  PointerUp(screenPoint, pointerId);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Selection changes made from inside a Deselect or Select handler are dropped, which prevents
  // endless back-and-forth.
  if (selecting_ || selected_.Get() == go) return;
  selecting_ = true;
  PointerEventData d = EventData(kMousePointer);
  GameObject* old = selected_.Get();
  // Updated before the events, so both handlers already see the new selection.
  selected_ = go;
  if (old) ExecuteEvents::Execute(old, UIEventType::Deselect, d);
  if (go) ExecuteEvents::Execute(go, UIEventType::Select, d);
  selecting_ = false;
}

void EventSystem::TextInput(std::string_view utf8) {
  GameObject* go = selected_.Get();
  if (!go) return;
  for (auto* h : go->GetComponents<Component>()) {
    if (!h->isActiveAndEnabled()) continue;
    if (auto* k = dynamic_cast<IKeyboardHandler*>(h)) {
      Guarded([&] { k->OnTextInput(utf8); }, [h] { return DescribeCall(h, "OnTextInput"); });
    }
  }
}

void EventSystem::KeyDown(UIKey key) {
  GameObject* go = selected_.Get();
  if (!go) return;
  bool taken = false;
  for (auto* h : go->GetComponents<Component>()) {
    if (!h->isActiveAndEnabled()) continue;
    if (auto* k = dynamic_cast<IKeyboardHandler*>(h)) {
      taken = true;
      Guarded([&] { k->OnKey(key); }, [h] { return DescribeCall(h, "OnKey"); });
    }
  }
  // Return becomes a submit only when the object has no live keyboard handler, so a text field
  // keeps its Return key even if OnKey fails.
  if (!taken && key == UIKey::Return) {
    PointerEventData d = EventData(kMousePointer);
    ExecuteEvents::Execute(go, UIEventType::Submit, d);
  }
}

// The Host functions forward to the current system and drop the input while none is enabled.
void EventSystem::HostPointerDown(Vector2 screenPoint, int pointerId, PointerButton button) {
  if (EventSystem* es = current()) es->PointerDown(screenPoint, pointerId, button);
}
void EventSystem::HostPointerMove(Vector2 screenPoint, int pointerId) {
  if (EventSystem* es = current()) es->PointerMove(screenPoint, pointerId);
}
void EventSystem::HostPointerUp(Vector2 screenPoint, int pointerId) {
  if (EventSystem* es = current()) es->PointerUp(screenPoint, pointerId);
}
void EventSystem::HostTextInput(std::string_view utf8) {
  if (EventSystem* es = current()) es->TextInput(utf8);
}
void EventSystem::HostKeyDown(UIKey key) {
  if (EventSystem* es = current()) es->KeyDown(key);
}

}  // namespace engine
