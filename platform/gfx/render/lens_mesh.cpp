#include "platform/gfx/render/lens_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/media/mesh.h"

namespace engine {

std::shared_ptr<Mesh> MakeLensMesh(int lines, int columns, const LensProfile& lens) {
  lines = std::max(lines, 1);
  columns = std::max(columns, 1);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "lens grid";
  const size_t count = static_cast<size_t>(lines + 1) * static_cast<size_t>(columns + 1);
  mesh->vertices.reserve(count);
  mesh->uv.reserve(count);
  float reach = 0;
  for (int i = 0; i <= lines; ++i) {
    for (int j = 0; j <= columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(columns);
      const float v = static_cast<float>(i) / static_cast<float>(lines);
      const float du = u - 0.5f, dv = v - 0.5f;
      const float t = du * du + dv * dv;
      float f = 1 + lens.k1 * t + lens.k2 * t * t;
      if (!(f > 1e-3f)) f = 1e-3f;  // coefficients that fold the grid over keep it finite
      const Vector3 p{du / f, dv / f, 0};
      reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
      mesh->vertices.push_back(p);
      mesh->uv.push_back({u, v});
    }
  }
  const float scale = reach > 1e-6f ? 1.0f / reach : 1.0f;
  for (Vector3& p : mesh->vertices) p = p * scale;
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(lines) * static_cast<size_t>(columns) * 6);
  for (int i = 0; i < lines; ++i) {
    for (int j = 0; j < columns; ++j) {
      const int n = i * (columns + 1) + j;
      indices.insert(indices.end(), {n, n + 1, n + columns + 1, n + 1, n + columns + 1, n + columns + 2});
    }
  }
  mesh->set_triangles(std::move(indices));
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

}  // namespace engine
