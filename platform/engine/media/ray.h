// Ray: a half line from an origin along a unit direction (camera picking, gaze).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

struct Ray {
  /// Start point, usually on the camera's near plane.
  Vector3 origin{};
  /// Unit direction, usually +z.
  Vector3 direction{0, 0, 1};
  constexpr Ray() = default;
  /// Normalises `dir`.
  Ray(Vector3 o, Vector3 dir) : origin(o), direction(dir.Normalized()) {}
  /// The point `distance` along the ray.
  [[nodiscard]] constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
