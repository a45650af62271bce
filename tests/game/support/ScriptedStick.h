#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "support/UIHarness.h"

namespace game::test {

/// An on-screen stick on the harness's canvas, held by a scripted pointer: Set(d) leaves the stick
/// reading d (each axis -1..1). The background is 200 units wide, so the pointer moves d x 100.
class ScriptedStick {
 public:
  explicit ScriptedStick(orefield::test::UIHarness& ui) : ui_(ui) {
    area_ = Box(&ui.layer("UI/Layer"), "Stick", {600, 600});
    area_->gameObject()->AddComponent<engine::Image>();
    engine::RectTransform* background = Box(area_->transform(), "Background", {200, 200});
    stick_ = area_->gameObject()->AddComponent<engine::Joystick>();
    stick_->SetHandle(Box(background->transform(), "Handle", {50, 50}));
  }

  engine::Joystick* joystick() const { return stick_; }
  /// The stick's first child, which the stick shows while it is held.
  engine::GameObject* firstChild() const { return area_->transform()->GetChild(0)->gameObject(); }

  void Set(engine::Vector2 d) {
    Release();
    if (d.x == 0.0f && d.y == 0.0f) return;
    press_ = ui_.CenterOf(*area_->gameObject());
    ui_.events().PointerDown(press_, kPointer);
    ui_.events().PointerMove({press_.x + d.x * 100.0f, press_.y + d.y * 100.0f}, kPointer);
    held_ = true;
  }
  void Release() {
    if (!held_) return;
    ui_.events().PointerUp(press_, kPointer);
    held_ = false;
  }

 private:
  static constexpr int kPointer = 0;
  static engine::RectTransform* Box(engine::Transform* parent, const std::string& name, engine::Vector2 size) {
    auto* rt = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    return rt;
  }

  orefield::test::UIHarness& ui_;
  engine::RectTransform* area_ = nullptr;
  engine::Joystick* stick_ = nullptr;
  engine::Vector2 press_{};
  bool held_ = false;
};

}  // namespace game::test
