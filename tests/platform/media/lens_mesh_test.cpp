// The lens grid against its radial model, worked out here on its own in double precision:
// every vertex at r / (1 + k1 r² + k2 r⁴) from the lens centre along its ray, the grid then
// scaled so its farthest point in x or y is exactly 1. And the fold guard: coefficients (or
// a lens centre so far off the middle) that would turn the grid over onto itself, or send
// it to infinity at a zero of f, give a grid that keeps its radial order, whose lines never
// turn back, and that stays within -1..1.
#include "platform/engine/media/lens_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "platform/engine/media/mesh.h"

namespace engine {
namespace {

struct Lens {
  const char* name;
  float k1, k2;
  Vector2 centre;
  int lines = 20, columns = 20;
};

std::string Describe(const Lens& l) {
  return std::string(l.name) + " (k1 " + std::to_string(l.k1) + ", k2 " + std::to_string(l.k2) + ", centre " +
         std::to_string(l.centre.x) + "," + std::to_string(l.centre.y) + ")";
}

TEST(LensGrid, EveryVertexLiesWhereTheRadialFormulaPutsIt) {
  // The shipped lenses about the middle and about the off-centre points a stereo rig's eyes
  // use on wide screens, a pincushion, and grids that are not square.
  const Lens lenses[] = {
      {"flat", 0, 0, {0.5f, 0.5f}},
      {"flat, off centre", 0, 0, {0.7f, 0.5f}},
      {"cardboard", 0.5f, 0.2f, {0.5f, 0.5f}},
      {"cardboard, left eye of a tablet", 0.5f, 0.2f, {0.685f, 0.5f}},
      {"cardboard, right eye of a tablet", 0.5f, 0.2f, {0.315f, 0.5f}},
      {"altergaze", 0.4f, 0.2f, {0.617f, 0.5f}},
      {"firefly", 0.7f, 0.2f, {0.5f, 0.5f}},
      {"pincushion", -0.3f, 0.05f, {0.5f, 0.5f}},
      {"cardboard, 8 x 13 cells", 0.5f, 0.2f, {0.55f, 0.45f}, 8, 13},
  };
  for (const Lens& l : lenses) {
    SCOPED_TRACE(Describe(l));
    const LensGrid grid = MakeLensGrid(l.lines, l.columns, l.k1, l.k2, l.centre);
    ASSERT_NE(grid.mesh, nullptr);
    const Mesh& mesh = *grid.mesh;
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>((l.lines + 1) * (l.columns + 1)));
    EXPECT_FALSE(grid.held) << "these lenses do not fold within the image";

    // The model, unscaled, then the scale that brings the farthest x or y to 1.
    std::vector<double> x, y;
    double extent = 0;
    for (int i = 0; i <= l.lines; ++i)
      for (int j = 0; j <= l.columns; ++j) {
        const double u = static_cast<double>(j) / l.columns, v = static_cast<double>(i) / l.lines;
        const double du = u - l.centre.x, dv = v - l.centre.y;
        const double r = std::sqrt(du * du + dv * dv);
        const double distorted = r / (1 + l.k1 * r * r + l.k2 * r * r * r * r);
        const double along = r > 0 ? distorted / r : 1;
        x.push_back(l.centre.x + du * along - 0.5);
        y.push_back(l.centre.y + dv * along - 0.5);
        extent = std::max({extent, std::fabs(x.back()), std::fabs(y.back())});
      }
    EXPECT_NEAR(grid.scale, 1 / extent, 1e-5);
    double worst = 0;
    for (size_t n = 0; n < mesh.vertices.size(); ++n) {
      worst = std::max({worst, std::fabs(mesh.vertices[n].x - x[n] / extent), std::fabs(mesh.vertices[n].y - y[n] / extent),
                        std::fabs(static_cast<double>(mesh.vertices[n].z))});
      // The texture coordinate is the undistorted grid point.
      const int i = static_cast<int>(n) / (l.columns + 1), j = static_cast<int>(n) % (l.columns + 1);
      EXPECT_FLOAT_EQ(mesh.uv[n].x, static_cast<float>(j) / l.columns);
      EXPECT_FLOAT_EQ(mesh.uv[n].y, static_cast<float>(i) / l.lines);
    }
    EXPECT_LT(worst, 2e-6);
  }
}

TEST(LensGrid, CardboardMeshIsTheGridAboutTheMiddle) {
  const std::shared_ptr<Mesh> mesh = MakeLensMesh(20, 20, CARDBOARD_LENS);
  const LensGrid grid = MakeLensGrid(20, 20, CARDBOARD_LENS.k1, CARDBOARD_LENS.k2, {0.5f, 0.5f});
  ASSERT_EQ(mesh->vertices.size(), 441u);
  for (size_t n = 0; n < mesh->vertices.size(); ++n) EXPECT_EQ(mesh->vertices[n], grid.mesh->vertices[n]) << n;
  EXPECT_EQ(mesh->triangles(), grid.mesh->triangles());
  EXPECT_EQ(mesh->triangles().size(), 2400u);
  EXPECT_EQ(mesh->normals.size(), 441u);
}

TEST(LensGrid, FoldRadiusIsWhereTheMappingStopsRisingOrTheFactorReachesItsFloor) {
  constexpr float NONE = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float k1, k2;
    float fold;  // squared radius
  } cases[] = {
      {"flat never folds", 0, 0, NONE},
      {"k1 4: 1 - 4t = 0", 4, 0, 0.25f},
      {"k2 1: 1 - 3t² = 0", 0, 1, 1 / std::sqrt(3.0f)},
      {"cardboard: 1 - 0.5t - 0.6t² = 0", 0.5f, 0.2f, static_cast<float>((-0.5 + std::sqrt(0.25 + 2.4)) / 1.2)},
      {"pincushion with a pole: f = 1 - 2.5t reaches its floor", -2.5f, 0, (1 - LENS_MIN_FACTOR) / 2.5f},
      {"a gentle pincushion folds only far outside the image: 1 + 0.3t - 0.15t² = 0", -0.3f, 0.05f,
       static_cast<float>((0.3 + std::sqrt(0.09 + 0.6)) / 0.3)},
      {"not finite counts as flat", std::numeric_limits<float>::quiet_NaN(), NONE, NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float fold = LensFoldSquaredRadius(c.k1, c.k2);
    if (std::isinf(c.fold)) {
      EXPECT_TRUE(std::isinf(fold)) << fold;
      continue;
    }
    EXPECT_NEAR(fold, c.fold, 1e-5f);
    // The mapping's slope there is zero (or f is at its floor), and positive just inside.
    const double t = fold, r = std::sqrt(t);
    const double slope = 1 - c.k1 * t - 3 * c.k2 * t * t;
    const double f = 1 + c.k1 * t + c.k2 * t * t;
    EXPECT_TRUE(std::fabs(slope) < 1e-4 || std::fabs(f - LENS_MIN_FACTOR) < 1e-6) << "slope " << slope << ", f " << f;
    const double inside = 0.99 * r;
    EXPECT_GT(1 - c.k1 * inside * inside - 3 * c.k2 * inside * inside * inside * inside, 0);
  }
}

TEST(LensGrid, CoefficientsThatFoldGiveAGridWhoseLinesNeverTurnBack) {
  const Lens lenses[] = {
      {"strong barrel", 4, 0, {0.5f, 0.5f}},
      {"strong fourth-order term", 0, 3, {0.5f, 0.5f}},
      {"cardboard about a centre near the edge (a wide screen's left eye)", 0.5f, 0.2f, {0.95f, 0.5f}},
      {"firefly about a wide screen's right eye", 0.7f, 0.2f, {0.15f, 0.5f}},
      {"pincushion with a pole inside the image", -2.5f, 0, {0.5f, 0.5f}},
  };
  for (const Lens& l : lenses) {
    SCOPED_TRACE(Describe(l));
    const LensGrid grid = MakeLensGrid(l.lines, l.columns, l.k1, l.k2, l.centre);
    EXPECT_TRUE(grid.held) << "part of the image lies beyond the fold";
    const Mesh& mesh = *grid.mesh;
    const size_t count = mesh.vertices.size();
    ASSERT_EQ(count, 441u);

    // Finite, within -1..1 and touching it.
    float reach = 0;
    for (const Vector3& p : mesh.vertices) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    }
    EXPECT_NEAR(reach, 1.0f, 1e-5f);

    // Radial order kept: a grid point farther from the centre never lands nearer to it.
    std::vector<double> before(count), after(count);
    for (size_t n = 0; n < count; ++n) {
      const double du = mesh.uv[n].x - l.centre.x, dv = mesh.uv[n].y - l.centre.y;
      before[n] = std::sqrt(du * du + dv * dv);
      const double px = mesh.vertices[n].x / grid.scale + 0.5 - l.centre.x;
      const double py = mesh.vertices[n].y / grid.scale + 0.5 - l.centre.y;
      after[n] = std::sqrt(px * px + py * py);
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before[a] < before[b]; });
    double farthest = 0;
    int inward = 0;
    for (size_t n : order) {
      if (after[n] < farthest * (1 - 1e-5)) ++inward;
      farthest = std::max(farthest, after[n]);
    }
    EXPECT_EQ(inward, 0) << "grid points that fold back towards the centre";

    // The grid's lines never turn back: x rises (or stays, where held) along every row,
    // y along every column, so no part of the picture is drawn over another.
    const int across = l.columns + 1;
    int back = 0;
    for (int i = 0; i <= l.lines; ++i)
      for (int j = 0; j <= l.columns; ++j) {
        const Vector3 p = mesh.vertices[i * across + j];
        if (j > 0 && p.x < mesh.vertices[i * across + j - 1].x - 1e-6f) ++back;
        if (i > 0 && p.y < mesh.vertices[(i - 1) * across + j].y - 1e-6f) ++back;
      }
    EXPECT_EQ(back, 0) << "grid steps that turn back";
  }
}

}  // namespace
}  // namespace engine
