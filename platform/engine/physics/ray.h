// Ray: a half-line from an origin along a unit direction (gaze, picking).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

struct Ray {
  /// Start point.
  Vector3 origin{};
  /// Unit direction (usually the camera's forward); zero when built from a zero vector.
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  /// A ray from `o` along `d` (normalised here).
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  /// The point `distance` along the ray.
  [[nodiscard]] constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
