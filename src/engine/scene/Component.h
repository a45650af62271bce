#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/TaskFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

/// Which per-frame hooks a component type overrides; the scene keeps only those in its lists.
enum HookMask : uint8_t {
  kHookNone = 0,
  kHookUpdate = 1 << 0,
  kHookFixedUpdate = 1 << 1,
  kHookLateUpdate = 1 << 2,
  kHookContacts = 1 << 3,  // a trigger or collision callback: the physics calls only these components
};

/// A piece of behaviour attached to a game object.
///
/// Hooks, in the order a component meets them:
/// - Awake: once, synchronously, when its object is first active in the hierarchy (inside
///   instantiate, AddComponent or the first activation), even if the component is disabled.
/// - OnEnable: each time it becomes active and enabled (right after Awake the first time).
/// - Start: once, before its first FixedUpdate or Update, at the start of the next fixed or update phase.
/// - FixedUpdate (every 50 Hz step), Update (every frame), LateUpdate (after tweens).
/// - OnDisable: each time it stops being active and enabled; at destruction, before OnDestroy.
/// - OnDestroy: once, at the end of the frame in which it (or its object) was destroyed, if it awoke.
/// - OnApplicationPause(bool), OnApplicationQuit: to active and enabled components.
/// - Trigger and collision callbacks: from the physics step (rules in engine/physics/PhysicsWorld.h).
/// Every hook call is an error boundary: an exception is logged and the frame goes on.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enable or disable; OnEnable/OnDisable run at once when the object is active.
  void SetEnabled(bool enabled);
  /// Active in the hierarchy, enabled and not destroyed.
  bool isActiveAndEnabled() const { return live_; }

  /// The registered type name ("Transform", "PlayerCtrl"), for logs and templates.
  virtual std::string_view TypeName() const;
  /// Set the name TypeName reports for a type (the template registry names each type it registers).
  static void SetTypeName(const std::type_info& type, std::string name);

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  /// Routines: tasks owned by this component, resumed by the engine after each frame's Updates
  /// (see engine/async/Task.h and Wait.h). A routine is stopped, its coroutine frames destroyed and
  /// never resumed again, by StopRoutine or StopAllRoutines, when the component is destroyed (at the
  /// Destroy call), and when its game object becomes inactive in the hierarchy (before OnDisable), so
  /// a pooled object released while a routine waits never meets that routine again. Disabling only
  /// the component leaves its routines running. A routine that fails is logged. Starting one on a
  /// destroyed or inactive component stops it at once and logs an error (the task already ran up to
  /// its first wait, since tasks start eagerly). Main thread only.
  Routine StartRoutine(Task<void> task);
  /// Stop one routine of this component; a stopped or finished one is ignored.
  void StopRoutine(const Routine& routine);
  void StopAllRoutines();

  // Hooks; the defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  /// Engine-internal: called on the object's components just before its Transform moves under
  /// another parent (the UI rectangle notes its local position then). Must not throw.
  virtual void OnTransformParentChanging() {}

  /// The hooks its type overrides (HookMask bits), as given when it was added.
  uint8_t hookMask() const { return hooks_; }

  /// The per-frame hooks type T overrides, read from its member function types.
  template <typename T>
  static constexpr uint8_t HookMaskOf() {
    uint8_t m = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    using TriggerHook = void (Component::*)(Collider*);
    using CollisionHook = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>) {
      m |= kHookContacts;
    }
    return m;
  }

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* gameObject_ = nullptr;
  uint8_t hooks_ = kHookNone;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;         // OnEnable ran and OnDisable has not since
  bool hasRoutines_ = false;  // a routine was started: the scene stops them on destroy and deactivation
  // Positions in the scene's per-frame lists, -1 when absent.
  int32_t updateSlot_ = -1;
  int32_t fixedSlot_ = -1;
  int32_t lateSlot_ = -1;
};

}  // namespace engine

// GameObject completes the template members above.
#include "engine/scene/GameObject.h"
