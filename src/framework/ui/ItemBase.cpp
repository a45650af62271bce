#include "framework/ui/ItemBase.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIServices.h"

namespace framework {
namespace {

// Every button of the tree, active or not (rows show some later: a free upgrade, a hire), also
// while the tree is being destroyed (the scene's own queries skip objects marked for destruction).
void AllButtons(engine::GameObject* go, std::vector<engine::Button*>& out) {
  for (const auto& c : go->components()) {
    if (auto* b = dynamic_cast<engine::Button*>(c.get())) out.push_back(b);
  }
  for (engine::Transform* child : go->transform()->children()) AllButtons(child->gameObject(), out);
}

}  // namespace

void ItemBase::Start() {
  OnItemInit();
  listener_ = MessageDelegate::Bind(this, &ItemBase::HandleMessage);
  AddMessage();
  for (const std::string& name : messageList) {
    MessageManager::Instance().RegisterMessage(name, listener_);
  }
  messagesRegistered_ = true;
  isInitDone = true;
  std::vector<engine::Button*> buttons;
  AllButtons(gameObject(), buttons);
  for (engine::Button* b : buttons) {
    b->onClick().AddListener(b, [] { UIServices::PlaySound("Sounds_click", 0.0f); });
  }
}

void ItemBase::Update() {
  if (gameObject()->activeSelf() && isInitDone) OnItemUpdate();
}

void ItemBase::OnDestroy() {
  if (messagesRegistered_) {
    for (const std::string& name : messageList) {
      MessageManager::Instance().RemoveMessageListener(name, listener_);
    }
  }
  OnItemDestroy();
  StopAllRoutines();
  std::vector<engine::Button*> buttons;
  AllButtons(gameObject(), buttons);
  for (engine::Button* b : buttons) b->onClick().RemoveAllListeners();
}

}  // namespace framework
