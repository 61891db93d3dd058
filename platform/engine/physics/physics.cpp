/*
 * Forwards each static call to the PhysicsSystem of the current engine and keeps no state of its
 * own. Layer ignores and the trigger default therefore belong to that engine: after a switch to
 * another engine, the same calls read and change the other one's settings.
 */
#include "platform/engine/physics/physics.h"

#include "platform/engine/core/engine.h"

namespace engine {
namespace {
// Looked up on every call rather than cached, so no reference outlives its engine. There is no
// null check here: callers need a current engine.
PhysicsSystem& System() { return Engine::Current().System<PhysicsSystem>(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return System().Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return System().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  // The system's query always fills in a hit, so this yes-or-no form supplies a local one and
  // discards it.
  RaycastHit hit;
  return System().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  return System().RaycastAll(ray, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
  // The temporary Ray lives until the full call has returned.
  return System().RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  System().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return System().GetIgnoreLayerCollision(layerA, layerB); }

bool Physics::queriesHitTriggers() { return System().queriesHitTriggers(); }

void Physics::set_queriesHitTriggers(bool value) { System().set_queriesHitTriggers(value); }

void Physics::MarkTeleported(GameObject* object) { System().MarkTeleported(object); }

}  // namespace engine
