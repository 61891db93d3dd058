// Lens mesh: the grid one eye's image is drawn through on a headset whose lenses bend it
// like a barrel. Each grid point keeps its texture coordinate (u, v) but moves towards the
// lens centre (0.5, 0.5) by f = 1 + k1 t + k2 t², t being the squared distance of (u, v)
// from the centre; the grid is then scaled so that its widest points touch the edges of the
// viewport (x and y within -1..1, z 0: drawn with identity view and projection it fills
// its viewport). The corners are pulled in furthest, so the outside of the lens stays as
// the viewport was cleared. With k1 = k2 = 0 it is a flat grid over the whole viewport.
// Both windings occur: draw it with face culling off.
#pragma once
#include <memory>

namespace engine {

class Mesh;

/// Radial coefficients and chromatic offset of a headset lens.
struct LensProfile {
  float k1 = 0;
  float k2 = 0;
  /// Red and blue move apart by this many hundredths of their distance from the centre.
  float chromaticAberration = 0;
};

/// The engine's "cardboard" device: a phone viewer's lenses.
constexpr LensProfile CARDBOARD_LENS{0.5f, 0.2f, -1.5f};

/// A grid of `lines` x `columns` cells (each at least 1) bent by `lens` as above:
/// (lines + 1) x (columns + 1) vertices, two triangles per cell.
[[nodiscard]] std::shared_ptr<Mesh> MakeLensMesh(int lines, int columns, const LensProfile& lens);

}  // namespace engine
