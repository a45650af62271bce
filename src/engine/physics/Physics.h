#pragma once

namespace engine {

class PhysicsWorld;

/// Engine-wide physics settings, routed to the current engine's world.
class Physics {
 public:
  static constexpr int kLayerCount = 32;

  /// Make objects on the two layers pass through each other (or collide again). Layers are read
  /// from each collider's own object; see PhysicsWorld for when a change applies.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  /// The current engine's world (made on first use); null without an engine.
  static PhysicsWorld* world();
};

}  // namespace engine
