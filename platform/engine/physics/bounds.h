// Bounds: an axis-aligned box by centre and extents, as collider bounds are reported.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

struct Bounds {
  /// Centre of the box (usually the collider's world centre).
  Vector3 center{};
  /// Half the size on each axis (never negative).
  Vector3 extents{};

  constexpr Bounds() = default;
  /// A box of the given centre and full size.
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  /// Full size (twice the extents).
  [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
  /// Lowest corner.
  [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
  /// Highest corner.
  [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
  /// Sets the box from its corners.
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  /// True when the point is inside or on the surface.
  [[nodiscard]] constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  /// True when the boxes share at least a point.
  [[nodiscard]] constexpr bool Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
  }
};

}  // namespace engine
