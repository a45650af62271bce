/*
 * Builds the object tree that the rest of the UI hangs from, and makes the component types known
 * to templates by name. Create makes the canvas object first, because the three layers are
 * parented to its transform, and configures the canvas before adding them. The event system is a
 * separate root object. Registration does not depend on Create and touches no scene.
 */
#include "engine/ui/UIRoot.h"

#include "engine/scene/LayerMask.h"
#include "engine/scene/Scene.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

GameObject* UIRoot::Create(Scene& scene, const UIRootOptions& options) {
  GameObject* ui = scene.CreateGameObject("UI");
  ui->SetLayer(LayerMask::NameToLayer("UI"));
  ui->AddComponent<RectTransform>();
  Canvas* canvas = ui->AddComponent<Canvas>();
  canvas->SetReferenceResolution(options.referenceResolution);
  canvas->SetMatchWidthOrHeight(options.matchWidthOrHeight);
  canvas->SetWorldCamera(options.camera);
  canvas->SetRenderMode(options.renderMode);
  // Creation order matters: the layers become siblings in this order, which is also their drawing
  // order, so "PopUp" must stay last.
  for (const char* name : {"Layer", "Panel", "PopUp"}) {
    GameObject* layer = scene.CreateGameObject(name, ui->transform());
    layer->SetLayer(LayerMask::NameToLayer("UI"));
    auto* rt = layer->AddComponent<RectTransform>();
    // The size is copied once here; changing the canvas's reference resolution later does not
    // resize the layers.
    rt->SetSizeDelta(options.referenceResolution);
  }
  GameObject* es = scene.CreateGameObject("EventSystem");
  es->AddComponent<EventSystem>();
  return ui;
}

// The strings are the names under which the registry knows the types, so renaming one breaks
// templates that use the old name.
void RegisterUIComponents() {
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<RawImage>("RawImage");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<InputField>("InputField");
  ComponentRegistry::Register<EventSystem>("EventSystem");
  ComponentRegistry::Register<LoopListView>("LoopListView");
  ComponentRegistry::Register<LoopListViewItem>("LoopListViewItem");
  ComponentRegistry::Register<Joystick>("Joystick");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
}

}  // namespace engine
