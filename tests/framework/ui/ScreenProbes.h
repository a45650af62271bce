#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/template/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewBase.h"

namespace framework::uitest {

/// One journal for every probe of a test: "<view key or name>:<hook>".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

/// A screen that writes its hooks to the journal, listens to "probe_msg" and binds its own click
/// listener to every button under it when it is created.
class ProbeView : public ViewBase {
 public:
  bool failShow = false;
  bool closeOnShow = false;
  int updates = 0;
  int messages = 0;
  /// What GetViewComp of its own key gave during OnShowView.
  bool compDuringShow = true;
  std::any firstParameter;

  template <typename T>
  static void RegisterFields(engine::FieldRegistry<T>& f) {
    ViewBase::RegisterFields(f);
    f.Field("failShow", &ProbeView::failShow).Field("closeOnShow", &ProbeView::closeOnShow);
  }

  void OnViewAwake() override {
    Note("awake");
    for (engine::Button* b : gameObject()->GetComponentsInChildren<engine::Button>(true)) {
      std::string n = b->name();
      b->onClick().AddListener(this, [this, n] { Note("own " + n); });
    }
  }
  void OnStartAnimComplete() override { Note("animDone"); }
  void OnViewStart() override { Note("start"); }
  void OnShowView(const std::optional<ViewContextData>& data) override {
    Note("show");
    compDuringShow = UIManager::Instance().GetViewComp(viewId) != nullptr;
    if (data) firstParameter = data->parameters[0];
    if (failShow) throw std::runtime_error("show broke");
    if (closeOnShow) CloseView();
  }
  void OnViewDestroy() override { Note("destroy"); }
  void OnViewUpdate() override { ++updates; }
  std::vector<std::string>& AddMessage() override {
    messageList.push_back("probe_msg");
    return messageList;
  }
  void HandleMessage(const MessageBody& message) override {
    if (message.name == "probe_msg") ++messages;
  }

 private:
  void Note(const std::string& what) { Journal().push_back((viewId.empty() ? name() : viewId) + ":" + what); }
};

/// A list entry that writes its hooks to the journal and listens to "probe_msg".
class ProbeItem : public ItemBase {
 public:
  int updates = 0;
  int messages = 0;
  void OnItemAwake() override { Journal().push_back(name() + ":awake"); }
  void OnItemInit() override { Journal().push_back(name() + ":init"); }
  void OnItemDestroy() override { Journal().push_back(name() + ":destroy"); }
  void OnItemUpdate() override { ++updates; }
  std::vector<std::string>& AddMessage() override {
    messageList.push_back("probe_msg");
    return messageList;
  }
  void HandleMessage(const MessageBody&) override { ++messages; }
};

inline void RegisterProbes() {
  engine::ComponentRegistry::Register<ProbeView>("ProbeView");
  engine::ComponentRegistry::Register<ProbeItem>("ProbeItem");
}

/// A screen template: a ProbeView with the animation, its content "Content" (600 x 800) holding an
/// active button "Btn" and an inactive button "Hidden".
inline std::string ScreenJson(const std::string& name, int animType = 0, bool withContent = true,
                              const std::string& extraFields = "") {
  std::string content = withContent ? R"("_content": {"ref": "Content"}, )" : "";
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"},
      {"type": "ProbeView", "fields": {)" +
         content + R"("_animType": )" + std::to_string(animType) + extraFields + R"(}}],
    "children": [{"name": "Content", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 800]}}],
      "children": [
        {"name": "Btn", "position": [0, 200, 0], "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
                                            {"type": "Image"}, {"type": "Button"}]},
        {"name": "Hidden", "active": false, "position": [0, -200, 0],
         "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button"}]}]}]})";
}

}  // namespace framework::uitest
