/*
 * Keeps the body known to the physics system only while enabled; a disabled body no longer groups
 * colliders or blocks their contacts.
 */
#include "platform/engine/physics/rigidbody.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics_system.h"

namespace engine {

void Rigidbody::OnEnable() { Engine::Current().System<PhysicsSystem>().RegisterBody(this); }

void Rigidbody::OnDisable() {
  // Disabling must also work when no physics system is found.
  if (auto* ps = Engine::Current().FindSystem<PhysicsSystem>()) ps->UnregisterBody(this);
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("detectCollisions", detectCollisions);
  v.Field("isKinematic", isKinematic);
}

}  // namespace engine
