/*
 * Forwards layer settings to the world of whichever engine is current, looked up afresh on each
 * call, so no world pointer is held here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace engine {

PhysicsWorld* Physics::world() {
  Engine* engine = Engine::Current();
  return engine ? &engine->physics() : nullptr;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld* w = world()) {
    w->IgnoreLayerCollision(layer1, layer2, ignore);
  } else {
    Log::Error("Physics.IgnoreLayerCollision: no engine");
  }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* w = world();
  // Without an engine no pair counts as ignored, and unlike the setter this logs nothing.
  return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace engine
