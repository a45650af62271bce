#pragma once

// The Bullet side of the physics world, shared by the physics sources only. The engine links Bullet
// privately, so no public header names a Bullet type.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/FlatMap.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// What a Bullet collision object's user pointer names (its user index says which).
enum OwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct WorldState;
struct BodyEntry;

/// One collider in the world. Static colliders and triggers have their own collision object; a
/// solid collider of a body is a child of the body's shape instead.
struct ColliderEntry {
  WorldState* world = nullptr;
  Collider* collider = nullptr;
  uint32_t id = 0;            // join order: orders the two sides of a pair
  BodyEntry* body = nullptr;  // the body it moves with; null when static
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  Vector3 shapeScale{1, 1, 1};  // the world scale the shape was built for
  ColliderShape shapeBuilt;     // the dimensions the shape was built for
  uint64_t shapeSerial = 0;     // names the current shape: never reused, unlike its address
  size_t slot = 0;              // index in the world's (or the parked) entry list
  size_t staticSlot = 0;        // index in the world's statics while static
  bool trigger = false;         // fixed while in the world: a change leaves and joins again
  bool inWorld = false;         // own object added to the Bullet world
  bool dirty = false;
  int wakeSteps = 0;  // a static collider just built or moved is tested for this many steps
  int layer = 0;      // its object's layer, read at each step
  // Whether a component on its object (or its body's object) has contact hooks; recomputed when a
  // component was added anywhere or the body changed. Removals only make it err towards calling.
  uint64_t listenersStamp = ~0ull;
  bool listeners = true;
  uint64_t stamp = 0;              // transform stamp when last placed (own objects)
  std::vector<uint32_t> partners;  // ids of the colliders it has contact records with

  bool ownsObject() const { return trigger || !body; }
};

/// What a body's collision shape was made of: per solid its shape and its place in the body.
struct ShapePart {
  uint64_t serial = 0;
  btTransform local;
};

/// One rigid body. The btRigidBody lives as long as the component; it is in the Bullet world while
/// the component is enabled and the body has solid colliders or is dynamic.
struct BodyEntry {
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  // The shape last built (the compound, or a solid's own shape used directly) and its parts: a
  // rebuild with the same parts keeps it, and the inertia with it.
  btCollisionShape* shapeBuilt = nullptr;
  std::vector<ShapePart> partsBuilt;
  bool directBuilt = false;
  size_t slot = 0;                       // index in the parked list while parked
  std::vector<ColliderEntry*> solids;    // children of the compound, in child order
  std::vector<ColliderEntry*> triggers;  // triggers that follow the body
  int depth = 0;                         // ancestors of its object: parents write their pose first
  bool inWorld = false;
  bool dirty = false;
  bool kinematic = false;  // as built
  bool wasActive = false;  // awake after the last step
  uint64_t stamp = 0;      // transform stamp after the body last wrote or read it
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool moved = false;  // a move was applied this step: write the transform after it
  Vector3 movePosition{};
  Quaternion moveRotation{};
};

/// Two colliders that touch.
struct ContactRecord {
  ColliderEntry* a = nullptr;  // lower id
  ColliderEntry* b = nullptr;
  uint32_t generation = 0;
  uint32_t seenStep = 0;
  uint32_t createdStep = 0;
  bool live = false;
  bool trigger = false;
  // Which sides were given the enter: each is owed an exit, the others are not.
  bool enteredA = false;
  bool enteredB = false;
};

/// Contact records by collider pair. Keys are never 0 (collider ids start at 1).
using PairMap = FlatMap<uint32_t>;

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

struct ContactEvent {
  ContactPhase phase;
  bool trigger;
  Collider* a;
  Collider* b;
  uint32_t slot;  // the record, for enter and stay
  uint32_t generation;
  bool toA = true;  // exits: the sides that had their enter
  bool toB = true;
};

/// Islands (the bodies that sleep and wake together) join bodies that touch. Bullet joins bodies
/// whose bounds overlap, so a pile beside a moving body, or a pile whose items merely lie close,
/// stays awake as long as anything near it moves.
class IslandManager final : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

/// Bullet's world with the islands above, and sleeping bodies left out of the motion prediction
/// (Bullet predicts every non-static body each step, asleep or not).
/// Caps the body's angular speed at Rigidbody::kMaxAngularSpeed.
void CapAngularSpeed(btRigidBody& body);

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
  /// Our islands (bodies that touch) or Bullet's own (bodies whose bounds overlap).
  void UseTouchingIslands(bool touching);
  bool touchingIslands() const { return touchingIslands_; }

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  bool touchingIslands_ = false;
};

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldState* state);
  /// Every pair once, in the pair cache's order (Bullet would sort them first, see WorldState()).
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
  WorldState* state;
};

/// Decides at pair creation which objects may ever touch (bodies, statics, triggers).
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldState {
  WorldState();
  ~WorldState();

  // Membership, called by the components.
  void AddCollider(Collider* collider);
  /// With callbacks, the contacts it had end with exits; without (destructors), silently.
  void RemoveCollider(Collider* collider, bool callbacks);
  void AddBody(Rigidbody* rigidbody);
  void RemoveBody(Rigidbody* rigidbody, bool quiet);
  /// Free the entry a disabled component keeps (the component goes).
  void DropParked(Collider* collider);
  void DropParked(Rigidbody* rigidbody);
  void MarkDirty(ColliderEntry* e);
  void MarkDirty(BodyEntry* b);
  /// Build whatever changed; operations that need the Bullet state call this first.
  void Flush();

  void Step(float dt);
  void Deliver();
  /// See PhysicsWorld::Validate.
  std::vector<std::string> Validate() const;

  float sleepDelay = 0.5f;
  bool LayersCollide(int a, int b) const { return ((layerMask[static_cast<size_t>(a)] >> b) & 1u) != 0; }
  bool HasListeners(ColliderEntry* e);
  void SetGravity(Vector3 g);

  // Bullet, in construction order (the world last, so it goes first).
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world;
  PairFilter filter;
  btEmptyShape emptyShape;

  std::array<uint32_t, 32> layerMask{};  // bit b of [a]: layers a and b collide
  Vector3 gravity{0.0f, -9.81f, 0.0f};

  EntryList<ColliderEntry> colliders;              // in the world
  std::vector<ColliderEntry*> statics;             // own-object colliders without a body
  std::vector<std::unique_ptr<BodyEntry>> bodies;  // sorted by depth
  // Entries of disabled components, shapes and Bullet objects kept: enabling one again (a pooled
  // object handed out) reuses them, and rebuilds only what changed meanwhile.
  EntryList<ColliderEntry> parkedColliders;
  EntryList<BodyEntry> parkedBodies;
  // In-world colliders and bodies per game object (key: its address): finding a collider's body
  // and the colliders below a body looks only where there are some.
  FlatMap<uint32_t> collidersOn;
  struct BodiesOn {
    BodyEntry* first = nullptr;  // the first one counted while it is there, else null (look)
    uint32_t count = 0;
  };
  FlatMap<BodiesOn> bodiesOn;
  uint64_t nextShapeSerial = 1;
  std::vector<ColliderEntry*> scratchAttached;
  std::vector<ShapePart> scratchParts;
  std::vector<ColliderEntry*> dirtyColliders;
  std::vector<BodyEntry*> dirtyBodies;
  uint32_t nextColliderId = 1;

  std::vector<ContactRecord> records;
  std::vector<uint32_t> freeRecords;
  PairMap recordByKey;
  bool layersChanged = false;  // the matrix changed: check resting pairs too at the next step
  struct OrderItem {
    uint32_t slot;
    uint32_t generation;
  };
  std::vector<OrderItem> order;  // live records in the order they first touched
  std::vector<ContactEvent> events;
  std::vector<ContactEvent> scratchEnters;
  std::vector<ContactEvent> scratchStays;
  std::vector<BodyEntry*> scratchWritten;
  uint32_t stepIndex = 0;
  // The enter being delivered to one side, and the receivers already called with it: a contact that
  // ends inside those calls owes its exit on that side to exactly them.
  struct EnterInProgress {
    bool active = false;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool sideA = true;
    std::vector<Ref<Component>> called;
  };
  EnterInProgress entering;

 private:
  BodyEntry* Resolve(const Collider* collider);
  void Attach(ColliderEntry* e, BodyEntry* body);
  void Place(ColliderEntry* e, BodyEntry* body);
  void TakeOut(BodyEntry* b);
  void RemoveOwnObject(ColliderEntry* e);
  void BuildCollider(ColliderEntry* e);
  void BuildBody(BodyEntry* b);
  void DropShape(BodyEntry* b);
  void CountCollider(const Collider* c, int delta);
  void CountBody(BodyEntry* b, int delta);
  void AddStatic(ColliderEntry* e);
  void RemoveStatic(ColliderEntry* e);
  void AttachBelow(const Transform* t);
  void PreSync();
  void PostSync();
  /// quiet: whether pairs of two objects asleep through the whole step may be taken as unchanged.
  void Collect(bool quiet);
  ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const;
  uint32_t NewRecord(ColliderEntry* a, ColliderEntry* b, bool trigger);
  void FreeRecord(uint32_t slot);
  bool RecordLive(uint32_t slot, uint32_t generation) const;
  /// Call the receivers of one side (the collider's object, and its body's object when that is
  /// another); stops when the record given dies, notes who was called.
  void DeliverSide(ContactPhase phase, bool trigger, Collider* self, Collider* other, GameObject* bodyObject,
                   const ContactEvent* liveRecord = nullptr, std::vector<Ref<Component>>* called = nullptr);
  /// An exit to the given receivers only (those that still qualify).
  void DeliverExitTo(const std::vector<Ref<Component>>& receivers, bool trigger, Collider* other);
};

}  // namespace physics_detail
}  // namespace engine
