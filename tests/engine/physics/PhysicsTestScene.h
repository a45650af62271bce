#pragma once

// Pieces the physics tests build their scenes from.
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_test {

constexpr float kStep = 0.02f;

/// `n` frames of one fixed step each.
inline void Steps(Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Step(kStep);
}

/// A static ground box 40 x 1 x 40 whose top face is at y = 0.
inline GameObject* Ground(int layer = 0) {
  GameObject* g = GameObject::Create("Ground");
  g->SetLayer(layer);
  g->transform()->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  return g;
}

/// Counts contact calls, solid and trigger apart.
struct Counter : Component {
  int enters = 0;
  int exits = 0;
  int triggerEnters = 0;
  int triggerExits = 0;
  void OnCollisionEnter(const Collision&) override { ++enters; }
  void OnCollisionExit(const Collision&) override { ++exits; }
  void OnTriggerEnter(Collider*) override { ++triggerEnters; }
  void OnTriggerExit(Collider*) override { ++triggerExits; }
};

}  // namespace engine::physics_test
