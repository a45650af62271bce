#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRoot.h"
#include "support/TestEngine.h"

namespace orefield::test {

/// The screen canvas for UI tests, with pointer input and lookups by path.
///
/// Registers the UI components, sets the screen to the reference resolution (one canvas unit per
/// pixel, origin at the bottom left) and builds "UI" with its three layers and the event system.
/// The screen size goes back to the default when the harness goes.
class UIHarness {
 public:
  explicit UIHarness(TestEngine& te, engine::UIRootOptions options = {});
  ~UIHarness();
  UIHarness(const UIHarness&) = delete;
  UIHarness& operator=(const UIHarness&) = delete;

  TestEngine& te() { return te_; }
  engine::GameObject& root() const;
  engine::EventSystem& events() const;
  /// "UI/Layer", "UI/Panel" or "UI/PopUp".
  engine::Transform& layer(std::string_view path) const;

  /// The screen point at the centre of the object's rectangle.
  engine::Vector2 CenterOf(engine::GameObject& go) const;
  engine::Vector2 CenterOf(std::string_view path) const { return CenterOf(te_.Get(path)); }

  /// Tap the centre of the object at the path (press and release, through the raycast). True when
  /// the topmost target there is the object or lies under it, i.e. the tap reached it.
  bool Click(std::string_view path);
  bool Click(engine::GameObject& go);
  /// The text of the label at the path; throws naming the path when there is none.
  std::string Label(std::string_view path) const;

  void Tap(engine::Vector2 point, int pointerId = engine::EventSystem::kMousePointer);
  /// Press at `from`, move to `to` in `steps` equal moves, release there.
  void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 4,
            int pointerId = engine::EventSystem::kMousePointer);

 private:
  TestEngine& te_;
  engine::Ref<engine::GameObject> root_;
};

}  // namespace orefield::test
