// PixelRect: a rectangle of whole pixels on a render target, origin at the bottom left
// (as GL viewports and Camera::pixelRect count).
#pragma once
#include <cmath>

#include "platform/engine/core/math.h"

namespace engine {

struct PixelRect {
  /// Left edge in pixels from the target's left (usually 0).
  int x = 0;
  /// Bottom edge in pixels from the target's bottom (usually 0).
  int y = 0;
  /// Width in pixels.
  int width = 0;
  /// Height in pixels.
  int height = 0;

  constexpr bool operator==(const PixelRect&) const = default;
  /// True when it covers no pixel.
  [[nodiscard]] constexpr bool empty() const { return width <= 0 || height <= 0; }
  /// A float rectangle rounded to whole pixels (edges rounded, so neighbours share no pixel).
  [[nodiscard]] static PixelRect FromRect(const Rect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace engine
