/*
 * Shows the look that matches a building's stored state. The state always comes from storage: the
 * update message only says which building changed, so storage has to be written before the message
 * is sent. Listening lasts from Start to OnDestroy.
 */
#include "game/world/BuildingItem.h"

#include <any>

#include "engine/scene/GameObject.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {

void BuildingItem::RegisterFields(engine::FieldRegistry<BuildingItem>& f) {
  f.Field("buildType", &BuildingItem::buildType).Field("curSate", &BuildingItem::curSate);
}

void BuildingItem::Start() {
  AddEvent();
  UpdateState();
}

void BuildingItem::OnDestroy() { RemoveEvent(); }

void BuildingItem::UpdateState() {
  const int32_t state = Models().Storage().GetBuildingStateV(static_cast<int32_t>(buildType));
  curSate = static_cast<BuildState>(state);
  engine::Transform* node = transform();
  // Stored state 3 shows child 2 alone; state 0 matches no child and hides them all.
  for (int i = 0; i < node->childCount(); ++i) node->GetChild(i)->gameObject()->SetActive(i + 1 == state);
}

engine::Transform* BuildingItem::GetStateTransform(int32_t state) const {
  engine::Transform* node = transform();
  if (state < 1 || state > node->childCount()) return nullptr;
  return node->GetChild(state - 1);
}

void BuildingItem::AddEvent() {
  // The flag keeps repeated calls from registering the handler twice, and lets RemoveEvent run
  // when nothing is registered.
  if (listening_) return;
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::Update_Build_State, this,
                                                        &BuildingItem::onUpdateState);
  listening_ = true;
}

void BuildingItem::RemoveEvent() {
  if (!listening_) return;
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::Update_Build_State, this,
                                                              &BuildingItem::onUpdateState);
  listening_ = false;
}

void BuildingItem::onUpdateState(const framework::MessageBody& body) {
  if (body.param.empty()) return;
  // The cast gives null unless the sender boxed a BuildType itself; a plain integer with the same
  // value is ignored.
  const auto* id = std::any_cast<BuildType>(&body.param[0]);
  if (id && *id == buildType) UpdateState();
}

}  // namespace game
