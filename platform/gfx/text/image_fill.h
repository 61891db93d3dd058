// Image fills: the part of a Filled UI image that shows, as quads of the unit square, for
// the horizontal, vertical and radial (90, 180, 360 degree) fill methods. Radial fills are
// cut by angle, as a clock hand sweeps, not by area.
#pragma once
#include <array>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/image.h"

namespace engine {

/// A quad of the unit square (a triangle repeats its last corner); position and texture coordinate coincide.
using UnitQuad = std::array<Vector2, 4>;

/// The shown part of a Filled image as quads in the unit square (0,0 bottom left). Horizontal
/// origins 0 left / 1 right; vertical 0 bottom / 1 top; Radial90 turns about a corner
/// (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right), Radial180 about the middle of an
/// edge and Radial360 about the centre (0 bottom, 1 right, 2 top, 3 left), measured in angle.
[[nodiscard]] std::vector<UnitQuad> FillShape(Image::FillMethod method, float amount, int origin, bool clockwise);

}  // namespace engine
