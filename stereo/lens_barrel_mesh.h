// LensBarrelMesh: the distortion mesh of one eye. A grid over the eye's image whose
// vertices are pulled towards the lens centre by the radial lens model
// f(t) = 1 + k1 t + k2 t² (t the squared distance from the centre), so the lens's pincushion
// undoes the barrel the mesh draws. Texture coordinates are the undistorted grid (0..1 over
// one eye). Vertices are scaled so the whole mesh fits -1..1 in x and y, touching the edge,
// which is what the composition's orthographic projection shows in the eye's viewport.
#pragma once
#include <memory>

#include "stereo/lens_config.h"

namespace engine {
class Mesh;
}

namespace Veyra {

class LensBarrelMesh {
 public:
  /// Meshes for `config` (not owned; read at each GenerateMesh).
  explicit LensBarrelMesh(const LensConfig& config) : config_(config) {}

  /// A grid of (lines + 1) x (columns + 1) vertices, two triangles a cell (the second wound
  /// the other way round: draw without face culling). Counts below 1 are taken as 1.
  /// `scaleOut`, when given, receives the factor the vertices were multiplied by.
  [[nodiscard]] std::shared_ptr<engine::Mesh> GenerateMesh(int lines, int columns, bool leftEye,
                                                           float* scaleOut = nullptr) const;

  /// The lens centre of an eye in the eye's texture coordinates (0..1).
  [[nodiscard]] engine::Vector2 LensCentre(bool leftEye) const;
  /// k1 and k2 as the mesh uses them (0 and 0 without barrel distortion).
  [[nodiscard]] engine::Vector2 Coefficients() const;
  /// The radial factor f for a squared distance t.
  [[nodiscard]] static float RadialFactor(float k1, float k2, float t) { return 1.0f + k1 * t + k2 * t * t; }

 private:
  const LensConfig& config_;
};

}  // namespace Veyra
