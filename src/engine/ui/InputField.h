#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

/// A one-line text field. Selecting it (a press on it) starts an edit while it is interactable;
/// typed text is appended and Backspace removes the last character; Return or Escape, or selecting
/// anything else, ends the edit and runs the end-of-edit listeners with the text. The label in
/// `textComponent` shows the text.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public IKeyboardHandler {
 public:
  static void RegisterFields(FieldRegistry<InputField>& f);

  const std::string& text() const { return text_; }
  /// Replace the text (cut to the character limit); runs no listeners.
  void SetText(std::string text);
  /// Most characters (code points) the field holds; 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  Ref<Text> textComponent() const { return textComponent_; }
  void SetTextComponent(Ref<Text> label);

  bool isFocused() const { return focused_; }
  /// Select the field through the current event system and start an edit.
  void ActivateInputField();
  /// End the edit, if one runs.
  void DeactivateInputField();

  UIEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

  void OnSelect(PointerEventData& data) override;
  void OnDeselect(PointerEventData& data) override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(UIKey key) override;
  void Awake() override { ShowText(); }
  void OnDisable() override { DeactivateInputField(); }

 private:
  void ShowText();
  void Limit();

  std::string text_;
  int32_t characterLimit_ = 0;
  Ref<Text> textComponent_;
  bool focused_ = false;
  UIEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
