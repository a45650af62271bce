#include "localization/UILocalize.h"

#include "engine/ui/Text.h"
#include "localization/Localization.h"

namespace localization {
namespace {

detail::WorldLabelBinding worldLabel;

}  // namespace

void UILocalize::SetWorldLabelBinding(detail::WorldLabelBinding binding) { worldLabel = binding; }

void UILocalize::RegisterFields(engine::FieldRegistry<UILocalize>& f) { f.Field("key", &UILocalize::key); }

engine::Component* UILocalize::WorldLabel() const { return worldLabel.find ? worldLabel.find(*gameObject()) : nullptr; }

void UILocalize::RunAction() const {
  if (action) {
    auto run = action;  // the action may replace itself through SetKey
    run();
  }
}

void UILocalize::SetValue(std::string_view value) {
  if (value.empty()) return;
  if (auto* label = GetComponent<engine::Text>()) {
    label->SetText(std::string(value));
    RunAction();
  }
  if (engine::Component* label = WorldLabel()) {
    worldLabel.write(*label, std::string(value));
    RunAction();
  }
}

void UILocalize::SetKey(std::string newKey, std::function<void()> ac) {
  key = std::move(newKey);
  action = std::move(ac);
  OnLocalize();
}

void UILocalize::OnLocalize() {
  if (key.empty() || !Localization::Exists(key)) return;
  // Each label present writes the text through SetValue, which writes every label: with both
  // labels on one object each is written twice and the action runs once per write.
  if (GetComponent<engine::Text>()) SetValue(Localization::Get(key));
  if (WorldLabel()) SetValue(Localization::Get(key));
}

void UILocalize::OnEnable() {
  // Before the first frame the label is written by Start.
  if (mStarted) OnLocalize();
}

void UILocalize::Start() {
  mStarted = true;
  OnLocalize();
  // The handle, not the pointer: a label destroyed before its OnDestroy has removed the
  // subscription reads as empty and is skipped.
  engine::Ref<UILocalize> self(this);
  subscription_ = Localization::onLocalize().Subscribe([self] {
    if (UILocalize* label = self.Get()) label->OnLocalize();
  });
}

void UILocalize::OnDestroy() {
  Localization::onLocalize().Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace localization
