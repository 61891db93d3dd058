// Bounds: an axis-aligned box given by its centre and half size (mesh and renderer bounds).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

struct Bounds {
  /// Middle of the box, usually the origin.
  Vector3 center{};
  /// Half the size on each axis, usually zero.
  Vector3 extents{};
  constexpr Bounds() = default;
  /// A box of full `size` around `c`.
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
  [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
  [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
  /// Sets the box from its corners.
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  /// Grows the box to hold `p`.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  /// True when `p` is inside or on the surface.
  [[nodiscard]] constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
