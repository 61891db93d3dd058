// WorldShape: a collider as it stands in the world this frame (sphere or oriented box),
// and the exact tests the trigger pass and the ray queries run on it.
//
// Sweeps are linear translations: each shape keeps its current orientation and size and
// moves from its previous centre to its current one, so only the relative motion matters.
// Rotation within a frame is not swept.
#pragma once
#include "platform/engine/core/math.h"
#include "platform/engine/physics/aabb.h"

namespace engine {

struct WorldShape {
  enum class Kind : unsigned char { Sphere, Box };
  /// Sphere or box.
  Kind kind = Kind::Sphere;
  /// World centre.
  Vector3 center{};
  /// Box: unit axes of the box in world space (the object's right, up, forward).
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  /// Box: half the size along each axis, scaled (never negative).
  Vector3 halfExtents{};
  /// Sphere: radius, scaled by the largest axis of the object's scale.
  float radius = 0;

  /// World axis-aligned box around the shape.
  [[nodiscard]] Aabb Bounds() const;
  /// The same shape with its centre at `c`.
  [[nodiscard]] WorldShape At(Vector3 c) const {
    WorldShape s = *this;
    s.center = c;
    return s;
  }
};

/// True when `b`, moving by `motion` relative to `a` over the frame (t = 0..1), touches `a`
/// at some time. With zero motion it is the plain overlap test. Touching counts.
[[nodiscard]] bool SweptOverlap(const WorldShape& a, const WorldShape& b, Vector3 motion);

/// Distance along a unit-direction ray to the shape's surface, with the outward normal there.
/// A ray that starts inside the shape does not hit it. False when nothing is hit within
/// `maxDistance`.
[[nodiscard]] bool RayIntersect(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance,
                                float& distance, Vector3& normal);

}  // namespace engine
