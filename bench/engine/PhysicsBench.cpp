// The reference physics scene: N boxes falling onto a walled ground among 100 trigger zones, with
// ten kinematic movers on circles; the whole fixed step (physics step, transform sync and contact
// callbacks) on one thread. Layout: bench/data/physics-scene-layout.csv.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
constexpr int kMeasuredSteps = 3000;
constexpr int kStaticLayer = 0;
constexpr int kBoxLayer = 1;
constexpr int kMoverLayer = 2;
constexpr int kTriggerLayer = 3;

struct Row {
  std::string kind;
  float x, y, z, angle, radius;
};

const std::vector<Row>& Layout() {
  static const std::vector<Row> rows = [] {
    std::ifstream in(std::string(OREFIELD_BENCH_DATA_DIR) + "/physics-scene-layout.csv");
    if (!in) throw std::runtime_error("physics-scene-layout.csv not found");
    std::vector<Row> out;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::stringstream ss(line);
      std::vector<std::string> f;
      for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
      if (f.size() < 6) continue;
      out.push_back({f[0], std::stof(f[2]), std::stof(f[3]), std::stof(f[4]), std::stof(f[5]),
                     f.size() > 6 && !f[6].empty() ? std::stof(f[6]) : 0.0f});
    }
    return out;
  }();
  return rows;
}

struct Counts {
  int64_t enters = 0;
  int64_t exits = 0;
};

/// One trigger zone counting the boxes and movers that enter and leave it.
struct ZoneCounter : Component {
  Counts* counts = nullptr;
  void OnTriggerEnter(Collider*) override { ++counts->enters; }
  void OnTriggerExit(Collider*) override { ++counts->exits; }
};

/// A kinematic capsule placed on its circle every step.
struct Mover : Component {
  Rigidbody* body = nullptr;
  float radius = 5.0f;
  float angle = 0.0f;
  void FixedUpdate() override {
    angle += 5.0f / radius * kStep;  // 5 m/s along the circle
    body->MovePosition({radius * std::cos(angle), 1.0f, radius * std::sin(angle)});
  }
};

// The reference settings make every contact's combined friction 1.0: the statics too.
float gStaticFriction = 0.6f;

void StaticBox(Vector3 centre, Vector3 size, int layer, Counts* zoneCounts = nullptr) {
  const bool trigger = zoneCounts != nullptr;
  GameObject* go = GameObject::Create(trigger ? "Trigger" : "Static");
  go->SetLayer(layer);
  go->transform()->SetPosition(centre);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  box->SetFriction(gStaticFriction);
  if (trigger) go->AddComponent<ZoneCounter>()->counts = zoneCounts;
}

/// Builds the scene in the current engine; the zones count into counts.
void BuildScene(int boxes, bool sleeping, Counts* counts) {
  // Triggers see boxes and movers only.
  Physics::IgnoreLayerCollision(kTriggerLayer, kStaticLayer);
  StaticBox({0, -0.5f, 0}, {100, 1, 100}, kStaticLayer);
  StaticBox({49.5f, 1, 0}, {1, 2, 100}, kStaticLayer);
  StaticBox({-49.5f, 1, 0}, {1, 2, 100}, kStaticLayer);
  StaticBox({0, 1, 49.5f}, {100, 2, 1}, kStaticLayer);
  StaticBox({0, 1, -49.5f}, {100, 2, 1}, kStaticLayer);
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      StaticBox({-18.0f + 4.0f * static_cast<float>(i), 0.5f, -18.0f + 4.0f * static_cast<float>(j)}, {2, 1, 2},
                kTriggerLayer, counts);
    }
  }
  int made = 0;
  for (const Row& r : Layout()) {
    if (r.kind == "box" && made < boxes) {
      ++made;
      GameObject* go = GameObject::Create("Box");
      go->SetLayer(kBoxLayer);
      go->transform()->SetPositionAndRotation({r.x, r.y, r.z},
                                              Quaternion::AngleAxis(r.angle * Mathf::Rad2Deg, Vector3::Up()));
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(0.5f);
      rb->SetLinearDamping(0.4535f);  // a velocity factor of 0.988 per 20 ms step
      rb->SetAngularDamping(0.4535f);
      rb->SetSleepThresholds(sleeping ? 0.2f : 0.0f, sleeping ? 0.2f : 0.0f);
      auto* box = go->AddComponent<BoxCollider>();
      box->SetSize({0.3f, 0.2f, 0.3f});
      box->SetFriction(1.0f);
    } else if (r.kind == "mover") {
      GameObject* go = GameObject::Create("Mover");
      go->SetLayer(kMoverLayer);
      go->transform()->SetPosition({r.x, r.y, r.z});
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.4f);
      capsule->SetHeight(1.8f);
      auto* mover = go->AddComponent<Mover>();
      mover->body = rb;
      mover->radius = r.radius;
      mover->angle = r.angle;
    }
  }
}

/// Arguments: N; 1 when the boxes may sleep; 0 for the world settings of the reference scene
/// (gravity 9.8, friction 1.0 on both sides, 2.0 s before sleep, 10 solver passes, Bullet's own
/// islands), 1 for the game's own. One iteration is one whole fixed step.
void BM_ReferenceScene(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  const bool sleeping = state.range(1) != 0;
  const bool gameSettings = state.range(2) != 0;
  Engine engine;
  if (!gameSettings) {
    engine.physics().SetGravity({0.0f, -9.8f, 0.0f});
    engine.physics().SetSettings({2.0f, 10, false});
  }
  gStaticFriction = gameSettings ? 0.6f : 1.0f;
  Counts counts;
  BuildScene(boxes, sleeping, &counts);
  for (int i = 0; i < kWarmUpSteps; ++i) engine.Step(kStep);
  counts = {};
  for (auto _ : state) engine.Step(kStep);  // exactly one fixed step per frame
  state.counters["enters"] = static_cast<double>(counts.enters);
  state.counters["exits"] = static_cast<double>(counts.exits);
  state.counters["contacts"] = static_cast<double>(engine.physics().contactCount());
  // Boxes awake at the end: the movers keep pushing some of them about.
  int awake = 0;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Untagged")) {
    if (auto* rb = go->GetComponent<Rigidbody>(); rb && !rb->isKinematic() && !rb->IsSleeping()) ++awake;
  }
  state.counters["awake"] = awake;
}
BENCHMARK(BM_ReferenceScene)
    ->ArgNames({"N", "sleep", "game"})
    ->ArgsProduct({{100, 500, 2000}, {1, 0}, {0, 1}})
    ->Iterations(kMeasuredSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
