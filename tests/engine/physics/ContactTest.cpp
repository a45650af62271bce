#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

void Steps(Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Step(kStep);
}

/// Every enter and exit, as "<receiver object>:<call>:<other's tag>", in delivery order.
std::vector<std::string> gEvents;

using Events = std::vector<std::string>;

struct Recorder : Component {
  int stays = 0;
  void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other->tag()); }
  void OnTriggerStay(Collider*) override { ++stays; }
  void OnTriggerExit(Collider* other) override { Note("TriggerExit", other->tag()); }
  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c.tag()); }
  void OnCollisionStay(const Collision&) override { ++stays; }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.tag()); }
  void Note(const char* call, const std::string& tag) { gEvents.push_back(name() + ":" + call + ":" + tag); }
};

int Count(const std::string& event) { return static_cast<int>(std::count(gEvents.begin(), gEvents.end(), event)); }

/// The trigger calls of gEvents (a vehicle on the ground also hears its solid contacts).
Events TriggerEvents() {
  Events out;
  for (const auto& e : gEvents) {
    if (e.find(":Trigger") != std::string::npos) out.push_back(e);
  }
  return out;
}

GameObject* Ground() {
  GameObject* g = GameObject::Create("Ground");
  g->transform()->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  return g;
}

GameObject* TriggerBox(const std::string& name, const std::string& tag, Vector3 position, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->SetTag(tag);
  go->transform()->SetPosition(position);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return go;
}

/// Marks the vehicle, like the game's vehicle component.
struct CarMarker : Component {};

/// The vehicle: a dynamic body tagged "PlayerCar" that drives on the ground.
GameObject* Vehicle() {
  GameObject* car = GameObject::Create("Car");
  car->SetTag("PlayerCar");
  car->transform()->SetPosition({0, 0.3f, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetMass(100);
  rb->SetFreezeRotation(true);
  car->AddComponent<BoxCollider>()->SetSize({1, 0.6f, 1.6f});
  car->AddComponent<CarMarker>();
  return car;
}

void Drive(Engine& engine, Rigidbody* rb, float vz, int steps) {
  for (int i = 0; i < steps; ++i) {
    rb->SetVelocity({0, rb->velocity().y, vz});
    engine.Step(kStep);
  }
}

// ---- a drill head on a child of the vehicle drills a rock ----

/// The rock's side, with what the rock's code reads from the touching collider.
struct RockProbe : Recorder {
  bool parentIsVehicle = false;
  Rigidbody* body = nullptr;
  Vector3 closest{};
  Vector3 drillFront{};
  void OnTriggerEnter(Collider* other) override {
    Recorder::OnTriggerEnter(other);
    Transform* parent = other->transform()->parent();
    parentIsVehicle = parent && parent->GetComponent<CarMarker>();
    body = other->attachedRigidbody();
  }
  void OnTriggerStay(Collider* other) override {
    Recorder::OnTriggerStay(other);
    closest = other->ClosestPoint(transform()->position());
    drillFront = other->transform()->TransformPoint({0, 0, 0.3f});
  }
};

TEST(Contacts, ChildDrillColliderEntersStaysAndExitsWithItsTags) {
  Engine engine;
  gEvents.clear();
  Ground();
  GameObject* car = Vehicle();
  car->AddComponent<Recorder>();
  GameObject* drill = GameObject::Create("Drill", car->transform());
  drill->SetTag("Drill");
  drill->transform()->SetLocalPosition({0, 0, 1.1f});
  auto* head = drill->AddComponent<BoxCollider>();
  head->SetSize({0.6f, 0.4f, 0.6f});
  head->SetIsTrigger(true);
  GameObject* rock = TriggerBox("Rock", "Ore", {0, 0.5f, 4}, {1, 1, 1});
  auto* probe = rock->AddComponent<RockProbe>();
  auto* rb = car->GetComponent<Rigidbody>();
  EXPECT_EQ(head->attachedRigidbody(), rb) << "a child collider moves with the body above it";

  Drive(engine, rb, 2.0f, 60);  // the head reaches into the rock; the body stays short of it
  Drive(engine, rb, 0.0f, 50);  // resting there
  // The head joined before the rock, so its side (heard on the body's object) comes first.
  EXPECT_EQ(TriggerEvents(), (Events{"Car:TriggerEnter:Ore", "Rock:TriggerEnter:Drill"}));
  EXPECT_TRUE(probe->parentIsVehicle) << "the touching collider's parent holds the vehicle";
  EXPECT_EQ(probe->body, rb);
  EXPECT_GE(probe->stays, 50) << "a stay on every step while touching";
  EXPECT_NEAR(probe->closest.z, probe->drillFront.z, 1e-3f) << "the head's point nearest the rock is its front";
  EXPECT_NEAR(probe->closest.x, 0.0f, 1e-3f);

  const int staysBefore = probe->stays;
  Drive(engine, rb, -2.0f, 50);
  EXPECT_EQ(TriggerEvents(), (Events{"Car:TriggerEnter:Ore", "Rock:TriggerEnter:Drill", "Car:TriggerExit:Ore",
                                     "Rock:TriggerExit:Drill"}));
  const int staysAfter = probe->stays;
  Steps(engine, 10);
  EXPECT_EQ(probe->stays, staysAfter) << "no stay after the exit";
  EXPECT_GT(staysAfter, staysBefore);
}

// ---- a kinematic rider still enters a trigger ----

TEST(Contacts, KinematicRiderCarriedByTheVehicleEntersAZone) {
  Engine engine;
  gEvents.clear();
  // The rider sits inside the vehicle's box: their layers do not collide.
  Physics::IgnoreLayerCollision(8, 9);
  Ground();
  GameObject* car = Vehicle();
  car->SetLayer(9);
  car->AddComponent<Recorder>();
  GameObject* seat = GameObject::Create("Seat", car->transform());
  seat->transform()->SetLocalPosition({0, 0.5f, 0});
  GameObject* worker = GameObject::Create("Worker");
  worker->SetTag("Player");
  worker->SetLayer(8);
  worker->transform()->SetPosition({-5, 0.8f, 0});
  auto* workerBody = worker->AddComponent<Rigidbody>();
  workerBody->SetFreezeRotation(true);
  auto* capsule = worker->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.6f);
  worker->AddComponent<Recorder>();
  GameObject* zone = TriggerBox("Zone", "Zone", {0, 1, 6}, {3, 2, 3});
  zone->AddComponent<Recorder>();
  Steps(engine, 10);

  // Boarding: under the seat, kinematic.
  worker->transform()->SetParent(seat->transform(), false);
  worker->transform()->SetLocalPosition(Vector3::Zero());
  workerBody->SetIsKinematic(true);
  auto* rb = car->GetComponent<Rigidbody>();
  Drive(engine, rb, 3.0f, 200);
  EXPECT_NEAR(worker->transform()->position().z, car->transform()->position().z, 1e-3f) << "carried along";
  EXPECT_GT(car->transform()->position().z, 10.0f) << "drove through the zone";
  EXPECT_EQ(Count("Zone:TriggerEnter:Player"), 1);
  EXPECT_EQ(Count("Zone:TriggerExit:Player"), 1);
  EXPECT_EQ(Count("Zone:TriggerEnter:PlayerCar"), 1);
  EXPECT_EQ(Count("Worker:TriggerEnter:Zone"), 1) << "the rider's own object hears it too";
  EXPECT_EQ(Count("Car:TriggerEnter:Zone"), 1) << "the rider has a body of its own: the car hears only its own";
  EXPECT_EQ(Count("Worker:CollisionEnter:PlayerCar"), 0) << "ignored layers";
}

// ---- what a deactivated, disabled, destroyed or moved party sends ----

struct LeaveCase {
  const char* name;
  std::function<void(Engine&, GameObject* zone, GameObject* worker)> act;
  Events expected;
};

class LeaveRules : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveRules, ExitsGoToWhicheverSideIsStillActive) {
  const LeaveCase& c = GetParam();
  Engine engine;
  GameObject* zone = TriggerBox("Zone", "Zone", {0, 1, 0}, {4, 2, 4});
  zone->AddComponent<Recorder>();
  GameObject* worker = GameObject::Create("Worker");
  worker->SetTag("Player");
  worker->transform()->SetPosition({0, 1, 0});
  worker->AddComponent<Rigidbody>()->SetIsKinematic(true);
  worker->AddComponent<BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
  worker->AddComponent<Recorder>();
  gEvents.clear();
  Steps(engine, 3);
  ASSERT_EQ(gEvents, (Events{"Zone:TriggerEnter:Player", "Worker:TriggerEnter:Zone"}));
  gEvents.clear();

  c.act(engine, zone, worker);
  Steps(engine, 3);
  EXPECT_EQ(gEvents, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveRules,
    ::testing::Values(
        LeaveCase{"DeactivatedWorker",
                  [](Engine&, GameObject*, GameObject* w) { w->SetActive(false); },
                  {"Zone:TriggerExit:Player"}},
        LeaveCase{"DestroyedWorker",
                  [](Engine& e, GameObject*, GameObject* w) { e.scene().Destroy(w); },
                  {"Zone:TriggerExit:Player"}},
        LeaveCase{"DisabledWorkerColliderTellsItsStillActiveObject",
                  [](Engine&, GameObject*, GameObject* w) { w->GetComponent<Collider>()->SetEnabled(false); },
                  {"Zone:TriggerExit:Player", "Worker:TriggerExit:Zone"}},
        LeaveCase{"DeactivatedZone",
                  [](Engine&, GameObject* z, GameObject*) { z->SetActive(false); },
                  {"Worker:TriggerExit:Zone"}},
        LeaveCase{"DestroyedZone",
                  [](Engine& e, GameObject* z, GameObject*) { e.scene().Destroy(z); },
                  {"Worker:TriggerExit:Zone"}},
        LeaveCase{"WorkerBodyDisabledLeavesTwoStatics",
                  [](Engine&, GameObject*, GameObject* w) { w->GetComponent<Rigidbody>()->SetEnabled(false); },
                  {"Zone:TriggerExit:Player", "Worker:TriggerExit:Zone"}},
        LeaveCase{"TeleportedOut",
                  [](Engine&, GameObject*, GameObject* w) {
                    w->transform()->SetPosition({10, 1, 0});
                  },
                  {"Zone:TriggerExit:Player", "Worker:TriggerExit:Zone"}},
        LeaveCase{"ReactivatedInsideEntersAgain",
                  [](Engine&, GameObject*, GameObject* w) {
                    w->SetActive(false);
                    w->SetActive(true);
                  },
                  {"Zone:TriggerExit:Player", "Zone:TriggerEnter:Player", "Worker:TriggerEnter:Zone"}},
        LeaveCase{"TriggerFlagChangedStartsAgain",
                  [](Engine&, GameObject*, GameObject* w) { w->GetComponent<Collider>()->SetIsTrigger(true); },
                  {"Zone:TriggerExit:Player", "Worker:TriggerExit:Zone", "Zone:TriggerEnter:Player",
                   "Worker:TriggerEnter:Zone"}},
        LeaveCase{"BecomingDynamicKeepsTheContact",
                  [](Engine&, GameObject*, GameObject* w) {
                    auto* rb = w->GetComponent<Rigidbody>();
                    rb->SetUseGravity(false);
                    rb->SetIsKinematic(false);
                  },
                  {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- callbacks that destroy or deactivate during the delivery ----

/// Destroys every listed object on its first enter.
struct Destroyer : Component {
  std::vector<Ref<GameObject>> victims;
  void OnTriggerEnter(Collider*) override {
    for (auto& v : victims) {
      if (v) gameObject()->scene()->Destroy(v.Get());
    }
    victims.clear();
  }
};

/// Records, and deactivates an object on its first enter.
struct Deactivator : Recorder {
  Ref<GameObject> target;
  void OnTriggerEnter(Collider* other) override {
    Recorder::OnTriggerEnter(other);
    if (target) target->SetActive(false);
    target.Reset();
  }
};

struct Thrower : Component {
  void OnTriggerEnter(Collider*) override { throw std::runtime_error("zone failed"); }
};

GameObject* Item(const std::string& name, Vector3 position) {
  GameObject* item = GameObject::Create(name);
  item->SetTag("Item");
  item->transform()->SetPosition(position);
  item->AddComponent<Rigidbody>()->SetIsKinematic(true);
  item->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
  return item;
}

TEST(ContactDelivery, AnEnterThatDestroysTheOtherPartiesSkipsTheirCallsAndOwesOneExit) {
  Engine engine;
  gEvents.clear();
  GameObject* zone = TriggerBox("Zone", "Zone", {0, 1, 0}, {4, 2, 4});
  auto* destroyer = zone->AddComponent<Destroyer>();
  zone->AddComponent<Recorder>();
  for (int i = 0; i < 3; ++i) {
    GameObject* item = Item("Item" + std::to_string(i), {static_cast<float>(i) - 1.0f, 1, 0});
    item->AddComponent<Recorder>();
    destroyer->victims.push_back(item);
  }
  Steps(engine, 3);
  // The first enter destroyed all three items: the zone's later components still hear that enter,
  // the items hear nothing, and the one contact the zone was told of ends with an exit.
  EXPECT_EQ(gEvents, (Events{"Zone:TriggerEnter:Item", "Zone:TriggerExit:Item"}));
  EXPECT_EQ(engine.physics().contactCount(), 0u);
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
}

TEST(ContactDelivery, AnEnterThatDeactivatesTheOtherSideEndsTheContactAtOnce) {
  Engine engine;
  gEvents.clear();
  GameObject* zone = TriggerBox("Zone", "Zone", {0, 1, 0}, {4, 2, 4});
  zone->AddComponent<Recorder>();
  GameObject* item = Item("Item", {0, 1, 0});
  item->AddComponent<Deactivator>()->target = zone;
  item->AddComponent<Recorder>();
  Steps(engine, 3);
  // The zone heard the enter first (it joined first); the item's first component switched the zone
  // off, which ended the contact at once: the zone is inactive and hears no exit, the switching
  // component hears the exit of the enter it had, and the item's recorder, not yet called, neither.
  EXPECT_EQ(gEvents, (Events{"Zone:TriggerEnter:Item", "Item:TriggerEnter:Zone", "Item:TriggerExit:Zone"}));
  EXPECT_EQ(engine.physics().contactCount(), 0u);
  gEvents.clear();
  zone->SetActive(true);
  Steps(engine, 2);
  // The zone joined again, after the item: the item's side comes first now.
  EXPECT_EQ(gEvents, (Events{"Item:TriggerEnter:Zone", "Item:TriggerEnter:Zone", "Zone:TriggerEnter:Item"}));
}

TEST(ContactDelivery, AThrowingCallbackIsLoggedAndTheOthersAreStillCalled) {
  Engine engine;
  LogCapture log;
  gEvents.clear();
  GameObject* zone = TriggerBox("Zone", "Zone", {0, 1, 0}, {4, 2, 4});
  zone->AddComponent<Thrower>();
  zone->AddComponent<Recorder>();
  Item("Item", {0, 1, 0})->AddComponent<Recorder>();
  Steps(engine, 2);
  EXPECT_EQ(gEvents, (Events{"Zone:TriggerEnter:Item", "Item:TriggerEnter:Zone"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnTriggerEnter of Thrower on 'Zone': zone failed"));
}

TEST(ContactDelivery, SolidContactsReportTheOtherBodysObject) {
  Engine engine;
  gEvents.clear();
  Ground()->AddComponent<Recorder>();
  GameObject* pile = GameObject::Create("Pile");
  pile->SetTag("Pile");
  pile->transform()->SetPosition({0, 1, 0});
  pile->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  pile->AddComponent<Recorder>();
  GameObject* part = GameObject::Create("Part", pile->transform());
  part->SetTag("PartTag");
  part->AddComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
  Steps(engine, 60);
  // The ground is told of the pile's body object, not of the child collider's object.
  EXPECT_EQ(gEvents, (Events{"Ground:CollisionEnter:Pile", "Pile:CollisionEnter:Untagged"}));
}

}  // namespace
}  // namespace engine
