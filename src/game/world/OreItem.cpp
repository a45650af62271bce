/*
 * Follows a loose item from the moment its physics is switched on until it lies still. enableRigi
 * starts the watch, Update gathers unbroken still time, and at the limit the item is frozen and
 * passed to saveDate, which queues it for saving or returns it to its pool.
 */
#include "game/world/OreItem.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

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

void OreItem::FetchParts() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (!collider) collider = GetComponent<engine::Collider>();
}

void OreItem::Awake() { FetchParts(); }

void OreItem::init(int32_t itemId) {
  id = itemId;
  isCheckingStop = false;
  FetchParts();
}

void OreItem::disableRigi() {
  FetchParts();
  GameModel::DisableItemPhysics(this);
}

void OreItem::enableRigi() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (auto* body = rb.Get()) {
    body->SetMass(1.0f);
    body->SetLinearDamping(0.0f);
    body->SetAngularDamping(0.0f);
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    // Zeroed so that a reused item does not carry on with its earlier motion.
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  if (auto* c = collider.Get()) c->SetEnabled(true);
  stopTime = 0.0f;
  isCheckingStop = true;
}

void OreItem::Update() {
  if (!isCheckingStop) return;
  engine::Rigidbody* body = rb.Get();
  // A body made kinematic elsewhere ends the watch without a save.
  if (!body || body->isKinematic()) {
    isCheckingStop = false;
    return;
  }
  // Both speeds must be low, so an item spinning on the spot is not at rest. With 0.25 s frames
  // and a limit of 0.5 s, two still frames suffice.
  if (body->velocity().Magnitude() < stopThreshold && body->angularVelocity().Magnitude() < stopThreshold) {
    stopTime += engine::Time::deltaTime();
    if (stopTime >= requiredStopTime) {
      disableRigi();
      saveDate();
    }
  } else {
    stopTime = 0.0f;  // still for the whole stretch, without a break
  }
}

void OreItem::saveDate() {
  GameModel& game = Models().Game();
  // An item at exactly the line stays. The early return keeps a released item out of the save
  // queue.
  if (transform()->position().z < kMiningGroundZ) {
    game.RemoveOreItem(this);
    game.ReleaseOreItem(this);
    return;
  }
  game.AddSaveOreItem(this);
}

}  // namespace game
