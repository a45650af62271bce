#include "game/world/OreItem.h"

#include "game/models/GameModel.h"

namespace game {

void OreItem::RegisterFields(engine::FieldRegistry<OreItem>& f) {
  f.Field("id", &OreItem::id)
      .Field("oreType", &OreItem::oreType)
      .Field("processOut", &OreItem::processOut)
      .Field("isCheckingStop", &OreItem::isCheckingStop)
      .Field("stopThreshold", &OreItem::stopThreshold)
      .Field("stopTime", &OreItem::stopTime)
      .Field("requiredStopTime", &OreItem::requiredStopTime)
      .Field("rb", &OreItem::rb)
      .Field("collider", &OreItem::collider)
      .Field("salePrice", &OreItem::salePrice);
}

void OreItem::init(int32_t itemId) {
  id = itemId;
  isCheckingStop = false;
}

void OreItem::disableRigi() { GameModel::DisableItemPhysics(this); }

void OreItem::enableRigi() {
  if (auto* body = rb.Get()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  if (auto* c = collider.Get()) c->SetEnabled(true);
  stopTime = 0.0f;
  isCheckingStop = true;
}

}  // namespace game
