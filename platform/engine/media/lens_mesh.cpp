#include "platform/engine/media/lens_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/media/mesh.h"

namespace engine {

namespace {

// The smallest t > 0 with a t² + b t + c = 0, or infinity.
float SmallestPositiveRoot(float a, float b, float c) {
  constexpr float NONE = std::numeric_limits<float>::infinity();
  const double A = a, B = b, C = c;
  if (A == 0) {
    if (B == 0) return NONE;
    const double t = -C / B;
    return t > 0 ? static_cast<float>(t) : NONE;
  }
  const double d = B * B - 4 * A * C;
  if (d < 0) return NONE;
  const double s = std::sqrt(d);
  // The two roots without cancellation.
  const double q = -0.5 * (B + (B >= 0 ? s : -s));
  double best = NONE;
  for (double t : {q / A, q != 0 ? C / q : static_cast<double>(NONE)})
    if (t > 0 && t < best) best = t;
  return static_cast<float>(best);
}

float Finite(float k) { return std::isfinite(k) ? k : 0.0f; }

}  // namespace

float LensFoldSquaredRadius(float k1, float k2) {
  k1 = Finite(k1);
  k2 = Finite(k2);
  // d/dr (r / f(r²)) = (1 - k1 r² - 3 k2 r⁴) / f²: the turn; and f reaching its floor.
  const float turn = SmallestPositiveRoot(-3.0f * k2, -k1, 1.0f);
  const float floor = SmallestPositiveRoot(k2, k1, 1.0f - LENS_MIN_FACTOR);
  return std::min(turn, floor);
}

LensGrid MakeLensGrid(int lines, int columns, float k1, float k2, Vector2 centre) {
  lines = std::max(lines, 1);
  columns = std::max(columns, 1);
  k1 = Finite(k1);
  k2 = Finite(k2);
  LensGrid grid;
  grid.foldSquaredRadius = LensFoldSquaredRadius(k1, k2);
  const float fold = grid.foldSquaredRadius;
  const Vector2 c = centre;

  const size_t count = static_cast<size_t>(lines + 1) * static_cast<size_t>(columns + 1);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  vertices.reserve(count);
  uv.reserve(count);
  triangles.reserve(static_cast<size_t>(lines) * static_cast<size_t>(columns) * 6);

  // The largest distance from the middle in x or y over every vertex. Every edge counts: a
  // lens centre off the middle leaves the nearer edge, pulled in least, reaching farthest.
  float extent = 0;
  for (int i = 0; i <= lines; ++i) {
    for (int j = 0; j <= columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(columns);
      const float v = static_cast<float>(i) / static_cast<float>(lines);
      float dx = u - c.x, dy = v - c.y;
      float t = dx * dx + dy * dy;
      if (t > fold) {  // beyond the fold: held on it, along the same ray
        const float back = std::sqrt(fold / t);
        dx *= back;
        dy *= back;
        t = fold;
        grid.held = true;
      }
      const float f = LensRadialFactor(k1, k2, t);
      const Vector3 p{c.x + dx / f - 0.5f, c.y + dy / f - 0.5f, 0.0f};
      extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
      vertices.push_back(p);
      uv.push_back({u, v});
      if (i < lines && j < columns) {
        const int n = i * (columns + 1) + j;
        triangles.insert(triangles.end(), {n, n + 1, n + columns + 1, n + 1, n + columns + 1, n + columns + 2});
      }
    }
  }
  grid.scale = extent > 1e-6f ? 1.0f / extent : 1.0f;
  for (Vector3& p : vertices) p = p * grid.scale;

  grid.mesh = std::make_shared<Mesh>();
  grid.mesh->name = "lens grid";
  grid.mesh->vertices = std::move(vertices);
  grid.mesh->uv = std::move(uv);
  grid.mesh->set_triangles(std::move(triangles));
  grid.mesh->RecalculateNormals();
  grid.mesh->RecalculateBounds();
  grid.mesh->MarkChanged();
  return grid;
}

std::shared_ptr<Mesh> MakeLensMesh(int lines, int columns, const LensProfile& lens) {
  return MakeLensGrid(lines, columns, lens.k1, lens.k2, {0.5f, 0.5f}).mesh;
}

}  // namespace engine
