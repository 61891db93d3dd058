// Aabb: an axis-aligned box by its corners, the currency of the broad phase.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

struct Aabb {
  /// Lowest corner (usually the centre minus the extents).
  Vector3 min{};
  /// Highest corner.
  Vector3 max{};

  /// True when the boxes share at least a point (touching counts).
  [[nodiscard]] constexpr bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
  /// The smallest box holding both.
  [[nodiscard]] Aabb Union(const Aabb& o) const { return {Vector3::Min(min, o.min), Vector3::Max(max, o.max)}; }
  /// The same box moved by `delta`.
  [[nodiscard]] constexpr Aabb Moved(Vector3 delta) const { return {min + delta, max + delta}; }
};

}  // namespace engine
