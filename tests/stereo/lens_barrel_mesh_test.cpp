// The eye meshes: each the engine's lens grid about the eye's own lens centre with the
// preset's coefficients (the radial model is tested with the grid itself), held at the fold
// on wide screens, filling its half exactly (inner edge included), with the grid's size and
// windings the lens pass expects.
#include "stereo/lens_barrel_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/media/lens_mesh.h"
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

// The lens centre an eye bends round, from the layout itself: the lens sits IPD / 2 from
// the middle of the screen, IPD / Width of the eye's half from its inner edge; with halves
// narrower than that (and no physical size in use) it stays in the middle of the half.
Vector2 ExpectedCentre(const LensConfig& c, bool left) {
  const float width = static_cast<float>(c.Width());
  const float ratio = (c.IPD <= width * 0.5f || c.UsesFixedSize()) ? c.IPD / width : 0.5f;
  return {left ? 1 - ratio : ratio, 0.5f};
}

// The radial model itself is the engine's lens grid's (tested there): here, that each eye
// gets that grid about its own lens centre, with the preset's coefficients when it
// distorts and none when it does not.
TEST(LensBarrelMesh, EachEyeIsTheLensGridAboutItsLensCentreWithThePresetsCoefficients) {
  for (Device d : {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY}) {
    for (const Screen& s : SCREENS) {
      for (bool left : {true, false}) {
        SCOPED_TRACE(std::string(LensDevice::Name(d)) + ", " + s.name + (left ? ", left eye" : ", right eye"));
        LensConfig config = Config(d, s);
        const Vector2 c = ExpectedCentre(config, left);
        const bool distorts = d != Device::DEFAULT;
        const float k1 = distorts ? config.k1 : 0, k2 = distorts ? config.k2 : 0;
        float scale = 0;
        const auto mesh = LensBarrelMesh(config).GenerateMesh(20, 20, left, &scale);
        const engine::LensGrid want = engine::MakeLensGrid(20, 20, k1, k2, c);
        EXPECT_FLOAT_EQ(scale, want.scale);
        ASSERT_EQ(mesh->vertices.size(), want.mesh->vertices.size());
        for (size_t n = 0; n < mesh->vertices.size(); ++n) ASSERT_EQ(mesh->vertices[n], want.mesh->vertices[n]) << n;
        // Barrel distortion switched off: the flat grid about the same centre.
        config.enableBarrelDistortion = false;
        const auto flat = LensBarrelMesh(config).GenerateMesh(20, 20, left);
        const engine::LensGrid plain = engine::MakeLensGrid(20, 20, 0, 0, c);
        for (size_t n = 0; n < flat->vertices.size(); ++n) ASSERT_EQ(flat->vertices[n], plain.mesh->vertices[n]) << n;
      }
    }
  }
}

// On a wide screen the lens centres move out towards the halves' inner edges, so the far
// corners lie beyond where FIREFLY's (and, wider still, CARDBOARD's) mapping turns back:
// the mesh is held there instead of folding over onto the picture.
TEST(LensBarrelMesh, WideScreensHoldTheGridAtTheFoldInsteadOfTurningItOver) {
  const Screen wide{"1280x720 at 80 dpi (406 mm)", 1280, 720, 80, false};
  for (Device d : {Device::CARDBOARD, Device::FIREFLY}) {
    for (bool left : {true, false}) {
      SCOPED_TRACE(std::string(LensDevice::Name(d)) + (left ? ", left eye" : ", right eye"));
      const LensConfig config = Config(d, wide);
      const Vector2 c = ExpectedCentre(config, left);
      const float cornerX = left ? c.x : 1 - c.x;  // the outer corners are the far ones
      ASSERT_GT(cornerX * cornerX + 0.25f, engine::LensFoldSquaredRadius(config.k1, config.k2));
      EXPECT_TRUE(engine::MakeLensGrid(20, 20, config.k1, config.k2, c).held);
      const auto mesh = LensBarrelMesh(config).GenerateMesh(20, 20, left);
      // Along the middle row, x keeps rising from the left edge to the right: nothing turns back.
      const int row = 10 * 21;
      for (int j = 1; j <= 20; ++j) EXPECT_GE(mesh->vertices[row + j].x, mesh->vertices[row + j - 1].x) << "column " << j;
      // And along the outer column, y keeps rising.
      const int column = left ? 0 : 20;
      for (int i = 1; i <= 20; ++i)
        EXPECT_GE(mesh->vertices[i * 21 + column].y, mesh->vertices[(i - 1) * 21 + column].y - 1e-6f) << "row " << i;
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
