/*
 * Reaches the transform and body through the collider, so a hit without one gives null for both.
 */
#include "platform/engine/physics/raycast_hit.h"

#include "platform/engine/physics/collider.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace engine
