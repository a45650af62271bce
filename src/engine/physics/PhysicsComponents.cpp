/*
 * Ties the names templates use to private members of the body and collider classes. Registration
 * hands the registry one function per type, which fills in that type's fields; the collider
 * functions share a step for the base class fields, then add their own dimensions.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/template/ComponentRegistry.h"

namespace engine {

// Befriended by the physics components: their fields are private behind setters that tell the
// world about a change, which a template (applied before the component is enabled) does not need.
struct PhysicsComponentFields {
  static void Body(FieldRegistry<Rigidbody>& f) {
    // A mass of 0 does not make a body static: BuildBody raises a dynamic body's mass to at least
    // 1e-4.
    f.Field("mass", &Rigidbody::mass_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("linearDamping", &Rigidbody::linearDamping_)
        .Field("angularDamping", &Rigidbody::angularDamping_)
        .Field("freezeRotation", &Rigidbody::freezeRotation_);
  }
  template <typename T>
  static void Common(FieldRegistry<T>& f) {
    // These members belong to Collider, so T must derive from it.
    f.Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &Collider::center_)
        .Field("friction", &Collider::friction_);
  }
  static void Box(FieldRegistry<BoxCollider>& f) {
    Common(f);
    f.Field("size", &BoxCollider::size_);
  }
  static void Sphere(FieldRegistry<SphereCollider>& f) {
    Common(f);
    f.Field("radius", &SphereCollider::radius_);
  }
  static void Capsule(FieldRegistry<CapsuleCollider>& f) {
    Common(f);
    // MakeShape reads a direction outside 0 to 2 as 1, so 5 gives a capsule along y.
    f.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
  }
};

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody", &PhysicsComponentFields::Body);
  ComponentRegistry::Register<BoxCollider>("BoxCollider", &PhysicsComponentFields::Box);
  ComponentRegistry::Register<SphereCollider>("SphereCollider", &PhysicsComponentFields::Sphere);
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider", &PhysicsComponentFields::Capsule);
}

}  // namespace engine
