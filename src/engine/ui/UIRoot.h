#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

class GameObject;
class Scene;

/// How the screen canvas is set up.
struct UIRootOptions {
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera;
};

/// The screen canvas "UI" with its three layer parents, in drawing order "Layer" (full screens),
/// "Panel" (panels over them) and "PopUp" (popups and toasts on top), plus the scene's event system.
///
/// Each layer is centred on the canvas, with its size delta at the reference resolution: its
/// vertical size delta is the height that screens slide in by.
class UIRoot {
 public:
  UIRoot() = delete;

  static constexpr std::string_view kLayerPath = "UI/Layer";
  static constexpr std::string_view kPanelPath = "UI/Panel";
  static constexpr std::string_view kPopUpPath = "UI/PopUp";

  /// Build the canvas "UI" at the scene root and an "EventSystem" object beside it; returns "UI".
  static GameObject* Create(Scene& scene, const UIRootOptions& options = {});
};

/// Register every UI component type (and the camera) with the template registry. Idempotent.
void RegisterUIComponents();

}  // namespace engine
