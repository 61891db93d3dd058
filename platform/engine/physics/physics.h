// Physics: the game's front to the current engine's PhysicsSystem (rays, layer matrix).
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics_system.h"

namespace engine {

class Physics {
 public:
  /// The layer rays pass through unless asked for (2, "Ignore Raycast").
  static constexpr int IGNORE_RAYCAST_LAYER = 2;
  /// Mask of every layer but "Ignore Raycast": what rays hit by default.
  static constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << IGNORE_RAYCAST_LAYER);
  /// No limit on a ray's length.
  static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

  /// Nearest hit along the ray; false (hit untouched) when nothing is hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                      uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// As above from an origin and a direction (normalised here).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                      uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// True when anything is hit.
  [[nodiscard]] static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                                    uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every hit along the ray, nearest first.
  [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = INFINITE_DISTANCE, uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
      uint32_t layerMask = DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Stops (or restores) trigger contacts between two layers.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// Whether queries hit triggers by default (usually true).
  [[nodiscard]] static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool value);
  /// The object jumped (respawn, recycle): no sweep from its old place at the next pass.
  static void MarkTeleported(GameObject* object);
};

}  // namespace engine
