#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "localization/OnLocalizeNotification.h"

namespace localization {

namespace detail {
/// How UILocalize finds and writes the world-space text label of an object.
struct WorldLabelBinding {
  engine::Component* (*find)(const engine::GameObject&) = nullptr;
  void (*write)(engine::Component&, std::string) = nullptr;
};
}  // namespace detail

/// Binds a text label to a localization key: the key's text is written into the label at the
/// component's first frame, each time it is enabled again, and on every language selection
/// (Localization::onLocalize), also while the component is disabled.
///
/// It writes the UI label (engine::Text) of its object and the world-space label of its object.
/// The world-space label is reached through BindWorldLabel, so any component type with
/// SetText(std::string) can play that part; until one is bound only the UI label is written.
class UILocalize : public engine::Component {
 public:
  static void RegisterFields(engine::FieldRegistry<UILocalize>& f);

  /// The localization key, set where the label is authored (template field "key").
  std::string key;

  /// Write a text: nothing for an empty text. Otherwise the UI label of the object takes it and
  /// the action runs (when set), then the world-space label takes it and the action runs (when set).
  void SetValue(std::string_view value);
  /// Store the key and the action run after each text write, then OnLocalize().
  void SetKey(std::string newKey, std::function<void()> ac);
  /// Nothing for an empty key or one without a row (the labels keep their texts). Otherwise, for
  /// each label the object carries, UI label first: SetValue(Localization::Get(key)).
  void OnLocalize();
  /// Fonts follow the label; nothing to do.
  void OnChangeFont() {}

  /// True from the component's first frame on.
  bool started() const { return mStarted; }

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  /// Make `Label` the world-space text label that every UILocalize writes besides the UI label.
  template <typename Label>
    requires std::is_base_of_v<engine::Component, Label> &&
             requires(Label& l, std::string s) { l.SetText(std::move(s)); }
  static void BindWorldLabel() {
    SetWorldLabelBinding(detail::WorldLabelBinding{
        [](const engine::GameObject& go) -> engine::Component* { return go.GetComponent<Label>(); },
        [](engine::Component& c, std::string text) { static_cast<Label&>(c).SetText(std::move(text)); }});
  }
  /// Forget the bound world-space label type (tests).
  static void UnbindWorldLabel() { SetWorldLabelBinding({}); }

 private:
  static void SetWorldLabelBinding(detail::WorldLabelBinding binding);

  engine::Component* WorldLabel() const;
  void RunAction() const;

  std::function<void()> action;
  bool mStarted = false;
  OnLocalizeNotification::Token subscription_ = 0;
};

}  // namespace localization
