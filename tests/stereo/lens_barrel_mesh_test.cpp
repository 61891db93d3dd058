// The eye meshes against the lens model itself: every vertex, taken back through the radial
// function, lands on its own texture coordinate; each eye's mesh fills its half exactly
// (inner edge included); the grid's size and windings are as the lens pass expects.
#include "stereo/lens_barrel_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/media/mesh.h"
#include "stereo/lens_device.h"

namespace Veyra {
namespace {

using engine::Vector2;
using engine::Vector3;

struct Screen {
  const char* name;
  int width, height;
  float dpi;
  bool fixedSize;
};

// A phone on its side (IPD wider than half the screen: centred lenses), a tablet (lenses
// well inside the halves), the preset's own physical size, and a tiny window.
const Screen SCREENS[] = {
    {"phone 1280x720 at 264 dpi", 1280, 720, 264, false},
    {"tablet 2048x1536 at 264 dpi", 2048, 1536, 264, false},
    {"fixed size at 264 dpi", 1280, 720, 264, true},
    {"tiny 40x20 at 96 dpi", 40, 20, 96, false},
};

LensConfig Config(Device d, const Screen& s) {
  LensConfig c = LensDevice::GetConfig(d);
  c.DPI = s.dpi;
  c.screenWidthPix = s.width;
  c.screenHeightPix = s.height;
  c.fixedSize = s.fixedSize;
  return c;
}

// The undistorted distance from the lens centre whose image lies `distorted` from it:
// r / f(r²) = distorted, solved by bisection where r / f(r²) still rises.
float Undistort(float distorted, float k1, float k2) {
  if (k1 == 0 && k2 == 0) return distorted;
  float lo = distorted, hi = 2.0f;
  for (int i = 0; i < 60; ++i) {
    const float r = 0.5f * (lo + hi);
    const float slope = 1 - k1 * r * r - 3 * k2 * r * r * r * r;  // d/dr of r / f, times f²
    if (slope <= 0 || r / LensBarrelMesh::RadialFactor(k1, k2, r * r) > distorted) hi = r;
    else lo = r;
  }
  return 0.5f * (lo + hi);
}

TEST(LensBarrelMesh, EveryVertexMapsBackThroughTheLensToItsTextureCoordinate) {
  for (Device d : {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY}) {
    for (const Screen& s : SCREENS) {
      for (bool left : {true, false}) {
        SCOPED_TRACE(std::string(LensDevice::Name(d)) + ", " + s.name + (left ? ", left eye" : ", right eye"));
        const LensConfig config = Config(d, s);
        const LensBarrelMesh builder(config);
        float scale = 0;
        const auto mesh = builder.GenerateMesh(20, 20, left, &scale);
        ASSERT_GT(scale, 0);
        const Vector2 c = builder.LensCentre(left);
        const Vector2 k = builder.Coefficients();
        float worst = 0;
        for (size_t n = 0; n < mesh->vertices.size(); ++n) {
          const Vector3 v = mesh->vertices[n];
          // Back to the eye's 0..1 square, then out along the ray from the lens centre.
          const Vector2 p{v.x / scale + 0.5f - c.x, v.y / scale + 0.5f - c.y};
          const float rp = p.Magnitude();
          const float ru = Undistort(rp, k.x, k.y);
          const Vector2 back = rp > 0 ? Vector2{c.x + p.x * (ru / rp), c.y + p.y * (ru / rp)} : c;
          worst = std::max({worst, std::fabs(back.x - mesh->uv[n].x), std::fabs(back.y - mesh->uv[n].y)});
        }
        EXPECT_LT(worst, 2e-4f);
      }
    }
  }
}

TEST(LensBarrelMesh, EachEyeFillsItsHalfExactlyInnerEdgeIncluded) {
  for (Device d : {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY}) {
    for (const Screen& s : SCREENS) {
      for (bool left : {true, false}) {
        SCOPED_TRACE(std::string(LensDevice::Name(d)) + ", " + s.name + (left ? ", left eye" : ", right eye"));
        const LensConfig config = Config(d, s);
        const auto mesh = LensBarrelMesh(config).GenerateMesh(20, 20, left);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vector3& v : mesh->vertices) {
          minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
          minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        EXPECT_GE(minX, -1.0f - 1e-5f);
        EXPECT_LE(maxX, 1.0f + 1e-5f);
        EXPECT_GE(minY, -1.0f - 1e-5f);
        EXPECT_LE(maxY, 1.0f + 1e-5f);
        // It touches the edge of its half somewhere: as large as fits.
        EXPECT_NEAR(std::max({-minX, maxX, -minY, maxY}), 1.0f, 1e-5f);
      }
    }
  }
}

TEST(LensBarrelMesh, DefaultIsAFlatGridFillingTheHalf) {
  const LensConfig config = Config(Device::DEFAULT, SCREENS[0]);
  for (bool left : {true, false}) {
    const auto mesh = LensBarrelMesh(config).GenerateMesh(20, 20, left);
    for (size_t n = 0; n < mesh->vertices.size(); ++n) {
      EXPECT_NEAR(mesh->vertices[n].x, mesh->uv[n].x * 2 - 1, 1e-6f);
      EXPECT_NEAR(mesh->vertices[n].y, mesh->uv[n].y * 2 - 1, 1e-6f);
    }
  }
}

TEST(LensBarrelMesh, GridHasItsCountsAndBothWindings) {
  const LensConfig config = Config(Device::CARDBOARD, SCREENS[0]);
  const auto mesh = LensBarrelMesh(config).GenerateMesh(20, 20, true);
  EXPECT_EQ(mesh->vertices.size(), 441u);
  EXPECT_EQ(mesh->uv.size(), 441u);
  EXPECT_EQ(mesh->normals.size(), 441u);
  const std::vector<int>& t = mesh->triangles();
  ASSERT_EQ(t.size(), 2400u);
  EXPECT_EQ(*std::max_element(t.begin(), t.end()), 440);
  // The first cell: n, n+1, n+21 and n+1, n+21, n+22, wound opposite ways.
  EXPECT_EQ((std::vector<int>(t.begin(), t.begin() + 6)), (std::vector<int>{0, 1, 21, 1, 21, 22}));
  auto windingZ = [&](int i) {
    const Vector3 a = mesh->vertices[t[i]], b = mesh->vertices[t[i + 1]], c = mesh->vertices[t[i + 2]];
    return Vector3::Cross(b - a, c - a).z;
  };
  EXPECT_LT(windingZ(0) * windingZ(3), 0);
  // Counts below 1 are one cell, not a division by zero.
  const auto one = LensBarrelMesh(config).GenerateMesh(0, -3, false);
  EXPECT_EQ(one->vertices.size(), 4u);
  EXPECT_EQ(one->triangles().size(), 6u);
}

}  // namespace
}  // namespace Veyra
