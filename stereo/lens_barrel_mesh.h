// LensBarrelMesh: the distortion mesh of one eye: the engine's lens grid
// (platform/engine/media/lens_mesh.h: the radial model, the scaling to -1..1 and the guard
// against coefficients that fold the grid) bent about this eye's lens centre with the
// preset's coefficients. Texture coordinates are the undistorted grid (0..1 over one eye);
// the composition's orthographic projection of -1..1 shows it in the eye's viewport.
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

 private:
  const LensConfig& config_;
};

}  // namespace Veyra
