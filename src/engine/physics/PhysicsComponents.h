#pragma once

namespace engine {

/// Register the physics components with the template registry, so templates can carry bodies and
/// colliders:
/// - "Rigidbody": mass, isKinematic, useGravity, linearDamping, angularDamping, freezeRotation;
/// - "BoxCollider" (size), "SphereCollider" (radius), "CapsuleCollider" (radius, height,
///   direction), each with the collider fields isTrigger, center and friction.
/// Template values are taken as written: they are applied before the component joins the world.
/// Call once at start-up, before templates are parsed; calling again is harmless.
void RegisterPhysicsComponents();

}  // namespace engine
