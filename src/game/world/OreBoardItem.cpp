/*
 * Writes fixed sale prices onto a board's labels and keeps its root node shown or hidden as the
 * level progresses. Start subscribes first and then does a full refresh, so the board is right
 * before the first message arrives. After that, two messages lead back to UpdateUnlock, while the
 * prices stay as first written.
 */
#include "game/world/OreBoardItem.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {

void OreBoardItem::RegisterFields(engine::FieldRegistry<OreBoardItem>& f) {
  f.Field("OreDepthUnlock", &OreBoardItem::OreDepthUnlock)
      .Field("sales", &OreBoardItem::sales)
      .Field("root", &OreBoardItem::root)
      .Field("salesParent", &OreBoardItem::salesParent)
      .Field("isConvert", &OreBoardItem::isConvert);
}

void OreBoardItem::Start() {
  AddEvent();
  UpdatePrice();
  UpdateUnlock();
}

void OreBoardItem::OnDestroy() { RemoveEvent(); }

void OreBoardItem::UpdatePrice() {
  engine::Transform* labels = salesParent.Get();
  if (!labels) return;
  for (int i = 0; i < labels->childCount(); ++i) {
    // Spare prices are ignored, but a missing one ends the loop: with 3 prices and 4 labels,
    // labels 0 to 2 are written and label 3 is logged.
    if (static_cast<size_t>(i) >= sales.size()) {
      engine::Log::Error("price board '{}': label {} has no price", name(), i);
      return;
    }
    if (auto* text = labels->GetChild(i)->gameObject()->GetComponent<engine::TextMesh>())
      text->SetText("$  " + std::to_string(sales[static_cast<size_t>(i)]));
  }
}

void OreBoardItem::UpdateUnlock() {
  // A converter board ignores OreDepthUnlock. For the others the bound is inclusive:
  // OreDepthUnlock 3 opens at level 3.
  const bool open = isConvert ? Models().Game().GetBuildingState(static_cast<int32_t>(BuildType::Process)) ==
                                    static_cast<int32_t>(BuildState::Finish)
                              : Models().Storage().ores_level() >= OreDepthUnlock;
  if (root) root->gameObject()->SetActive(open);
}

void OreBoardItem::AddEvent() {
  // The flag keeps a repeated call from registering the handlers twice.
  if (listening_) return;
  auto& messages = framework::MessageManager::Instance();
  messages.RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this, &OreBoardItem::onUpdateUnlock);
  messages.RegisterMessage(framework::GameEvent::Build_Finish, this, &OreBoardItem::onBuildFinish);
  listening_ = true;
}

void OreBoardItem::RemoveEvent() {
  if (!listening_) return;
  auto& messages = framework::MessageManager::Instance();
  messages.RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this, &OreBoardItem::onUpdateUnlock);
  messages.RemoveMessageListener(framework::GameEvent::Build_Finish, this, &OreBoardItem::onBuildFinish);
  listening_ = false;
}

void OreBoardItem::onUpdateUnlock(const framework::MessageBody& /*body*/) { UpdateUnlock(); }

void OreBoardItem::onBuildFinish(const framework::MessageBody& body) {
  if (body.param.empty()) return;
  // The pointer form of any_cast gives null for another payload type instead of throwing, so such
  // a message is ignored.
  const auto* id = std::any_cast<BuildType>(&body.param[0]);
  if (id && *id == BuildType::Process && isConvert) UpdateUnlock();
}

}  // namespace game
