// Lens mesh: the grid one eye's image is drawn through on a headset whose lenses bend it
// like a barrel. The one generator of the engine's "cardboard" device and of the stereo rig.
//
// The radial model: a grid point at distance r from the lens centre (in the eye image's
// 0..1 texture coordinates) keeps its texture coordinate and moves to distance
//   r' = r / f(r²),  f(t) = 1 + k1 t + k2 t²,
// along the same ray, so positive coefficients pull the outside in (a barrel the headset's
// pincushion lens undoes). The grid is then scaled about the middle of the image so that
// its farthest point in x or y lies exactly on -1 or 1: drawn with an orthographic view of
// -1..1 it fills its viewport, touching the edge, and the corners outside the lens stay as
// the viewport was cleared. With k1 = k2 = 0 and the centre in the middle it is a flat grid
// over the whole viewport.
//
// Folding: r' rises with r only while 1 - k1 r² - 3 k2 r⁴ > 0 (and f stays positive). Past
// that radius (large or negative coefficients, or a lens centre far off the middle so the
// corners lie far out) the grid would turn over onto itself, and at a zero of f shoot off
// to infinity. Grid points beyond it are held on it, along their rays: the picture ends
// there, the grid's lines never turn back (x rises along every row, y along every column)
// and it stays finite. Coefficients that are not finite count as 0.
//
// Both windings occur: draw it with face culling off.
// Depends on: engine/media/mesh.
#pragma once
#include <limits>
#include <memory>

#include "platform/engine/core/math.h"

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

/// The radial factor f(t) = 1 + k1 t + k2 t² for a squared distance t.
[[nodiscard]] constexpr float LensRadialFactor(float k1, float k2, float t) { return 1.0f + k1 * t + k2 * t * t; }

/// The squared distance from the lens centre up to which r / f(r²) still rises and f stays
/// above LENS_MIN_FACTOR: where the grid would fold. Infinity when it never does.
[[nodiscard]] float LensFoldSquaredRadius(float k1, float k2);

/// The least radial factor a grid point is drawn with (the fold guard's floor for f).
constexpr float LENS_MIN_FACTOR = 1e-3f;

/// A bent grid and what it was made with.
struct LensGrid {
  std::shared_ptr<Mesh> mesh;
  /// The factor the vertices were multiplied by to touch -1..1.
  float scale = 1;
  /// LensFoldSquaredRadius of the coefficients used.
  float foldSquaredRadius = std::numeric_limits<float>::infinity();
  /// Grid points lay beyond the fold and were held on it.
  bool held = false;
};

/// A grid of `lines` x `columns` cells (each at least 1) bent by k1, k2 about `centre` (the
/// lens centre in the image's texture coordinates) as above: (lines + 1) x (columns + 1)
/// vertices, vertex n = i (columns + 1) + j at texture coordinate (j / columns, i / lines),
/// two triangles per cell (n, n + 1, n + columns + 1 and n + 1, n + columns + 1,
/// n + columns + 2, wound opposite ways), normals and bounds computed.
[[nodiscard]] LensGrid MakeLensGrid(int lines, int columns, float k1, float k2, Vector2 centre);

/// MakeLensGrid of `lens` about the middle of the image.
[[nodiscard]] std::shared_ptr<Mesh> MakeLensMesh(int lines, int columns, const LensProfile& lens);

}  // namespace engine
