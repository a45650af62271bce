/*
 * Edits a UTF-8 string at its end and mirrors it to a label after each change. Selection or
 * ActivateInputField sets the focus flag, without which typed text and keys are ignored;
 * deselection, Return, Escape and disabling all end in DeactivateInputField, which reports the
 * text. Lengths are counted in code points, so cuts fall between characters' byte sequences and
 * not inside them.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a code point.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

// The byte length of the first `count` code points.
size_t PrefixBytes(std::string_view s, size_t count) {
  size_t i = 0, seen = 0;
  while (i < s.size()) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      // Stopping at the next lead byte keeps the last counted code point whole: for "aé" (3
      // bytes), a count of 1 gives 1 and a count of 2 gives 3.
      if (seen == count) break;
      ++seen;
    }
    ++i;
  }
  return i;
}

}  // namespace

void InputField::RegisterFields(FieldRegistry<InputField>& f) {
  RegisterSelectableFields(f);
  f.Field("text", &InputField::text_)
      .Field("characterLimit", &InputField::characterLimit_)
      .Field("textComponent", &InputField::textComponent_);
}

void InputField::SetText(std::string text) {
  text_ = std::move(text);
  // Cut before showing, so the label never gets the overlong text.
  Limit();
  ShowText();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  Limit();
  ShowText();
}

void InputField::SetTextComponent(Ref<Text> label) {
  textComponent_ = label;
  ShowText();
}

void InputField::Limit() {
  if (characterLimit_ > 0 && CodePoints(text_) > static_cast<size_t>(characterLimit_)) {
    text_.resize(PrefixBytes(text_, static_cast<size_t>(characterLimit_)));
  }
}

void InputField::ShowText() {
  if (Text* label = textComponent_.Get()) label->SetText(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  // Set directly as well, so the edit starts even when there is no current event system.
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that deselects or disables the field does not
  // end the edit a second time.
  focused_ = false;
  onEndEdit_.InvokeNamed(DescribeCall(this, "end-of-edit listener"), text_);
}

void InputField::OnSelect(PointerEventData& /*data*/) {
  if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect(PointerEventData& /*data*/) { DeactivateInputField(); }

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_) return;
  std::string add;
  for (char c : utf8) {
    // The unsigned cast keeps bytes from 0x80 up, which a signed char would make negative and
    // drop.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) add.push_back(c);  // no control characters
  }
  if (characterLimit_ > 0) {
    size_t have = CodePoints(text_);
    // The comparison comes first because the unsigned subtraction would wrap once the text is at
    // or over the limit. With a limit of 5 and 3 held, 2 more code points fit.
    size_t room = have >= static_cast<size_t>(characterLimit_) ? 0 : static_cast<size_t>(characterLimit_) - have;
    add.resize(PrefixBytes(add, room));
  }
  if (add.empty()) return;
  text_ += add;
  ShowText();
}

void InputField::OnKey(UIKey key) {
  if (!focused_) return;
  switch (key) {
    case UIKey::Backspace: {
      if (text_.empty()) return;
      // Walk back to the lead byte of the last code point: in "aé", i goes from 2 to 1 and "a"
      // remains.
      size_t i = text_.size() - 1;
      while (i > 0 && IsContinuation(static_cast<unsigned char>(text_[i]))) --i;
      text_.resize(i);
      ShowText();
      break;
    }
    case UIKey::Return:
    // Escape keeps the typed text, just as Return does.
    case UIKey::Escape: DeactivateInputField(); break;
  }
}

}  // namespace engine
