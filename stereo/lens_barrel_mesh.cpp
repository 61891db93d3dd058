#include "stereo/lens_barrel_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/media/mesh.h"

namespace Veyra {

using engine::Vector2;
using engine::Vector3;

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
  lines = std::max(1, lines);
  columns = std::max(1, columns);
  const Vector2 k = Coefficients();
  const Vector2 c = LensCentre(leftEye);

  const size_t count = static_cast<size_t>(lines + 1) * static_cast<size_t>(columns + 1);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  vertices.reserve(count);
  uv.reserve(count);
  triangles.reserve(static_cast<size_t>(lines) * static_cast<size_t>(columns) * 6);

  // The largest distance from the middle in x or y over every vertex. Both edges of an eye
  // count: the lens centre sits off the middle of the eye, so the inner edge (nearer the
  // centre, pulled in least) can reach farther out than the outer one.
  float extent = 0.0f;
  for (int i = 0; i <= lines; ++i) {
    for (int j = 0; j <= columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(columns);
      const float v = static_cast<float>(i) / static_cast<float>(lines);
      const float dx = c.x - u, dy = c.y - v;
      const float t = dx * dx + dy * dy;
      const float f = RadialFactor(k.x, k.y, t);
      const Vector3 p{c.x + (u - c.x) / f - 0.5f, c.y + (v - c.y) / f - 0.5f, 0.0f};
      extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
      vertices.push_back(p);
      uv.push_back({u, v});
      if (i < lines && j < columns) {
        const int n = i * (columns + 1) + j;
        triangles.insert(triangles.end(), {n, n + 1, n + columns + 1, n + 1, n + columns + 1, n + columns + 2});
      }
    }
  }
  const float scale = extent > 0.0f ? 1.0f / extent : 1.0f;
  for (Vector3& p : vertices) p = p * scale;
  if (scaleOut) *scaleOut = scale;

  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = leftEye ? "LensBarrelMesh left" : "LensBarrelMesh right";
  mesh->vertices = std::move(vertices);
  mesh->uv = std::move(uv);
  mesh->set_triangles(std::move(triangles));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

}  // namespace Veyra
