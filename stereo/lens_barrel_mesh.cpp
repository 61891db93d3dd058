#include "stereo/lens_barrel_mesh.h"

#include "platform/engine/media/lens_mesh.h"
#include "platform/engine/media/mesh.h"

namespace Veyra {

using engine::Vector2;

Vector2 LensBarrelMesh::Coefficients() const {
  if (!config_.enableBarrelDistortion) return {0.0f, 0.0f};
  return {config_.k1, config_.k2};
}

Vector2 LensBarrelMesh::LensCentre(bool leftEye) const {
  const float widthMm = static_cast<float>(config_.Width());
  const float ratio = (config_.IPD <= widthMm * 0.5f || config_.UsesFixedSize()) ? config_.IPD / widthMm : 0.5f;
  return {leftEye ? 1.0f - ratio : ratio, 0.5f};
}

std::shared_ptr<engine::Mesh> LensBarrelMesh::GenerateMesh(int lines, int columns, bool leftEye, float* scaleOut) const {
  const Vector2 k = Coefficients();
  engine::LensGrid grid = engine::MakeLensGrid(lines, columns, k.x, k.y, LensCentre(leftEye));
  if (scaleOut) *scaleOut = grid.scale;
  grid.mesh->name = leftEye ? "LensBarrelMesh left" : "LensBarrelMesh right";
  return grid.mesh;
}

}  // namespace Veyra
