/*
 * Narrows the engine's collision matrix to three layer pairs while the component lives, and opens
 * it again when it is destroyed.
 */
#include "game/runner/track_physics_layers.h"

#include <utility>

#include "platform/engine/physics/physics.h"

namespace {
constexpr std::pair<int, int> PARTNERS[] = {
    {TrackPhysicsLayers::MODULE_LAYER, TrackPhysicsLayers::RECYCLE_LAYER},
    {TrackPhysicsLayers::PICKUP_LAYER, TrackPhysicsLayers::PLAYER_VOLUME_LAYER},
    {TrackPhysicsLayers::OBSTACLE_LAYER, TrackPhysicsLayers::HIT_VOLUME_LAYER},
};
}  // namespace

void TrackPhysicsLayers::Apply() {
  // Everything is closed before any pair is opened, so the result would stay right even if a layer
  // were listed in two pairs.
  for (auto [a, b] : PARTNERS) {
    for (int other = 0; other < 32; ++other) {
      engine::Physics::IgnoreLayerCollision(a, other, true);
      engine::Physics::IgnoreLayerCollision(b, other, true);
    }
  }
  for (auto [a, b] : PARTNERS) engine::Physics::IgnoreLayerCollision(a, b, false);
}

// Writes "meets" for the six layers against all 32; it does not bring back settings made before
// Apply.
void TrackPhysicsLayers::Restore() {
  for (auto [a, b] : PARTNERS)
    for (int other = 0; other < 32; ++other) {
      engine::Physics::IgnoreLayerCollision(a, other, false);
      engine::Physics::IgnoreLayerCollision(b, other, false);
    }
}

void TrackPhysicsLayers::Awake() { Apply(); }
void TrackPhysicsLayers::OnDestroy() { Restore(); }
