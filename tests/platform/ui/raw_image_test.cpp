#include "platform/engine/ui/raw_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::CenterCropUV;
using engine::Rect;

struct CropCase {
  int width, height;
  float aspect;
  // Kept pixels: offset and size.
  int x, y, keptWidth, keptHeight;
};

TEST(CenterCropUVTest, KeepsTheCentredPartOfTheRectsShape) {
  const CropCase cases[] = {
      {600, 300, 1.5f, 75, 0, 450, 300},    // wider than the tile: full height
      {300, 600, 1.5f, 0, 200, 300, 200},   // taller: full width
      {600, 400, 1.5f, 0, 0, 600, 400},     // the tile's own shape: whole
      {301, 200, 1.5f, 0, 0, 300, 200},     // 1.505: 300 wide from x = 0 (the half pixel rounds down)
      {1001, 200, 1.5f, 350, 0, 300, 200},  // odd leftover: offset rounds down
      {100, 100, 1.0f, 0, 0, 100, 100},
      {100, 50, 1.0f, 25, 0, 50, 50},
      {50, 100, 1.0f, 0, 25, 50, 50},
      {100, 100, 16.0f / 9, 0, 22, 100, 56},  // 100 / 1.777 = 56.25 → 56; (100 - 56) / 2 = 22
      {4096, 1, 1.5f, 2047, 0, 1, 1},       // a sliver still keeps one whole pixel
      {1, 4096, 1.5f, 0, 2047, 1, 1},
  };
  for (const CropCase& c : cases) {
    const Rect uv = CenterCropUV(c.width, c.height, c.aspect);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(uv.x * w, static_cast<float>(c.x)) << c.width << "x" << c.height << " at " << c.aspect;
    EXPECT_FLOAT_EQ(uv.y * h, static_cast<float>(c.y)) << c.width << "x" << c.height << " at " << c.aspect;
    EXPECT_FLOAT_EQ(uv.width * w, static_cast<float>(c.keptWidth)) << c.width << "x" << c.height << " at " << c.aspect;
    EXPECT_FLOAT_EQ(uv.height * h, static_cast<float>(c.keptHeight)) << c.width << "x" << c.height << " at " << c.aspect;
    // The kept part lies inside the picture.
    EXPECT_GE(uv.x, 0);
    EXPECT_GE(uv.y, 0);
    EXPECT_LE(uv.xMax(), 1.0f + 1e-6f);
    EXPECT_LE(uv.yMax(), 1.0f + 1e-6f);
  }
}

TEST(CenterCropUVTest, NoSizeOrNoShapeShowsTheWholePicture) {
  const Rect whole{0, 0, 1, 1};
  EXPECT_EQ(CenterCropUV(0, 100, 1.5f), whole);
  EXPECT_EQ(CenterCropUV(100, 0, 1.5f), whole);
  EXPECT_EQ(CenterCropUV(-4, 10, 1.5f), whole);
  EXPECT_EQ(CenterCropUV(100, 100, 0), whole);
  EXPECT_EQ(CenterCropUV(100, 100, -1.5f), whole);
  EXPECT_EQ(CenterCropUV(100, 100, std::numeric_limits<float>::quiet_NaN()), whole);
  EXPECT_EQ(CenterCropUV(100, 100, std::numeric_limits<float>::infinity()), whole);
}

}  // namespace
