// RaycastHit: what a ray struck first (or each thing it struck, for RaycastAll).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

class Collider;
class Transform;
class Rigidbody;

struct RaycastHit {
  /// The collider hit (null when nothing was hit).
  Collider* collider = nullptr;
  /// World point where the ray met the surface.
  Vector3 point{};
  /// Outward surface normal at the point (unit length).
  Vector3 normal{};
  /// Distance from the ray's origin to the point.
  float distance = 0;

  /// Transform of the collider's object, or null.
  [[nodiscard]] Transform* transform() const;
  /// The collider's body (its own or nearest ancestor's Rigidbody), or null.
  [[nodiscard]] Rigidbody* rigidbody() const;
};

}  // namespace engine
