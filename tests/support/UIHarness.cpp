/*
 * Sets up a screen-sized UI and drives it with pointer events. Objects are looked up by path
 * through the TestEngine, their rectangles become screen points, and the input goes through the
 * current event system, so it meets the same raycast as real pointers.
 */
#include "support/UIHarness.h"

#include <stdexcept>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace orefield::test {

UIHarness::UIHarness(TestEngine& te, engine::UIRootOptions options) : te_(te) {
  // Components are registered and the screen is sized before the root is created, so the canvas is
  // built with both in place.
  engine::RegisterUIComponents();
  engine::Screen::SetSize(static_cast<int>(options.referenceResolution.x),
                          static_cast<int>(options.referenceResolution.y));
  root_ = engine::UIRoot::Create(te.scene(), options);
}

UIHarness::~UIHarness() { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

engine::GameObject& UIHarness::root() const { return *root_; }

engine::EventSystem& UIHarness::events() const {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) throw std::runtime_error("no event system");
  return *es;
}

engine::Transform& UIHarness::layer(std::string_view path) const { return *te_.Get(path).transform(); }

engine::Vector2 UIHarness::CenterOf(engine::GameObject& go) const {
  auto* rt = go.GetComponent<engine::RectTransform>();
  if (!rt) throw std::runtime_error("no RectTransform on '" + go.GetPath() + "'");
  return engine::RectTransformUtility::LocalToScreenPoint(*rt, rt->rect().center());
}

bool UIHarness::Click(std::string_view path) { return Click(te_.Get(path)); }

bool UIHarness::Click(engine::GameObject& go) {
  engine::Vector2 point = CenterOf(go);
  // The raycast comes before the tap because the tap may close or destroy what lies there. Hitting
  // a button's label counts as reaching the button. The tap is sent even when something covers the
  // target, and the covering object then receives it.
  engine::RaycastResult hit = events().Raycast(point);
  bool reached = hit.isValid() && hit.gameObject->transform()->IsChildOf(go.transform());
  Tap(point);
  return reached;
}

std::string UIHarness::Label(std::string_view path) const { return te_.Get<engine::Text>(path).text(); }

void UIHarness::Tap(engine::Vector2 point, int pointerId) { events().Tap(point, pointerId); }

void UIHarness::Drag(engine::Vector2 from, engine::Vector2 to, int steps, int pointerId) {
  engine::EventSystem& es = events();
  es.PointerDown(from, pointerId);
  for (int i = 1; i <= steps; ++i) {
    // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, so the last one is already
    // at the release point. With 0 steps there is no move, just a press and a release.
    float t = static_cast<float>(i) / static_cast<float>(steps);
    es.PointerMove(from + (to - from) * t, pointerId);
  }
  es.PointerUp(to, pointerId);
}

}  // namespace orefield::test
