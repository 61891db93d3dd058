// The sample content server's pictures in devcontent/: what the generator makes, byte for
// byte; tiles that differ from each other, show their emblem and name inside the part a tile
// shows, and beacon pixels a client can decode.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/tilegen/tiles.h"

namespace tilegen {
namespace {

std::string Shipped(const std::string& file) { return std::string(VEYRA_TEST_SOURCE_DIR) + "/devcontent/" + file; }

struct Image {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> rgba;
  [[nodiscard]] const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Image Decode(const std::string& bytes) {
  Image im;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &im.width,
                                        &im.height, &im.channels, 4);
  if (data == nullptr) return {};
  im.rgba.assign(data, data + static_cast<size_t>(im.width) * im.height * 4);
  stbi_image_free(data);
  return im;
}

// Mean colour of a box, 0..255 a channel.
Rgb Mean(const Image& im, const Box& box) {
  double r = 0, g = 0, b = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) r += im.At(x, y)[0], g += im.At(x, y)[1], b += im.At(x, y)[2];
  const double n = static_cast<double>(box.w) * box.h;
  return {r / n, g / n, b / n};
}

TEST(ShippedTiles, AreWhatTheToolWrites) {
  engine::testing::TempFolder folder;
  const std::string tool = std::string(VEYRA_TEST_BIN_DIR) + "/tilegen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  ASSERT_EQ(std::system(("'" + tool + "' --out '" + folder.Path() + "' > /dev/null").c_str()), 0);
  for (const Recipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    const std::string shipped = engine::testing::ReadFile(Shipped(r.file));
    ASSERT_FALSE(shipped.empty()) << "missing: regenerate with tilegen --out devcontent";
    EXPECT_TRUE(engine::testing::ReadFile(folder.File(r.file)) == shipped) << "regenerate with tilegen --out devcontent";
    const std::vector<uint8_t> encoded = Encode(r);
    EXPECT_TRUE(std::string(encoded.begin(), encoded.end()) == shipped) << "the library and the tool agree";
    const Image im = Decode(shipped);
    EXPECT_EQ(im.width, r.width);
    EXPECT_EQ(im.height, r.height);
  }
  // --only writes just one file, and an unknown name is refused.
  engine::testing::TempFolder one;
  ASSERT_EQ(std::system(("'" + tool + "' --out '" + one.Path() + "' --only cp/img/orbit-drift.png > /dev/null").c_str()), 0);
  EXPECT_EQ(one.Entries(), std::vector<std::string>{"cp"});
  EXPECT_TRUE(std::filesystem::exists(one.File("cp/img/orbit-drift.png")));
  EXPECT_FALSE(std::filesystem::exists(one.File("cp/img/sky-glider.png")));
  EXPECT_NE(std::system(("'" + tool + "' --out '" + one.Path() + "' --only no-such.png 2> /dev/null").c_str()), 0);
}

TEST(TileCrop, KeepsTheCentreAtThreeToTwo) {
  struct Case {
    int w, h;
    Box crop;
  } cases[] = {{600, 300, {75, 0, 450, 300}}, {300, 600, {0, 200, 300, 200}}, {512, 256, {64, 0, 384, 256}},
               {256, 256, {0, 43, 256, 170}}, {384, 256, {0, 0, 384, 256}}};
  for (const Case& c : cases) {
    const Box b = TileCrop(c.w, c.h);
    EXPECT_EQ((std::vector<int>{b.x, b.y, b.w, b.h}), (std::vector<int>{c.crop.x, c.crop.y, c.crop.w, c.crop.h})) << c.w << " x " << c.h;
  }
}

TEST(ShippedTiles, EachAppHasItsOwnPictureWithItsNameInsideTheCrop) {
  std::vector<Rgb> means;
  bool wide = false, square = false, exact = false;
  for (const Recipe& r : Recipes()) {
    if (r.draw == nullptr) continue;
    SCOPED_TRACE(r.file);
    const Image im = Decode(engine::testing::ReadFile(Shipped(r.file)));
    ASSERT_EQ(im.width, r.width);
    const Box crop = TileCrop(im.width, im.height);
    wide |= crop.w < im.width;
    square |= crop.h < im.height;
    exact |= crop.w == im.width && crop.h == im.height;
    // Not a flat picture: the crop's pixels spread well around their mean.
    const Rgb mean = Mean(im, crop);
    double spread = 0;
    for (int y = crop.y; y < crop.y + crop.h; ++y)
      for (int x = crop.x; x < crop.x + crop.w; ++x)
        spread += std::abs(im.At(x, y)[0] - mean.r) + std::abs(im.At(x, y)[1] - mean.g) + std::abs(im.At(x, y)[2] - mean.b);
    EXPECT_GT(spread / (static_cast<double>(crop.w) * crop.h), 30.0);
    means.push_back(mean);
    // The name: the pixels it changes lie in the band under the emblem, inside the crop, and
    // some of them carry the name's own colour.
    const std::vector<uint8_t> bare = Render(r, false);
    ASSERT_EQ(bare.size(), static_cast<size_t>(im.width) * im.height * 3);
    int changed = 0, outsideBand = 0, inColour = 0;
    for (int y = 0; y < im.height; ++y) {
      for (int x = 0; x < im.width; ++x) {
        const uint8_t* p = im.At(x, y);
        const uint8_t* q = &bare[(static_cast<size_t>(y) * im.width + x) * 3];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 12) continue;
        ++changed;
        const bool inBand = x >= crop.x && x < crop.x + crop.w && y >= crop.y + crop.h * 7 / 10 && y < crop.y + crop.h;
        if (!inBand) ++outsideBand;
        if (std::abs(p[0] - r.nameColour.r * 255) + std::abs(p[1] - r.nameColour.g * 255) + std::abs(p[2] - r.nameColour.b * 255) < 30) ++inColour;
      }
    }
    const int band = crop.w * (crop.h - crop.h * 7 / 10);
    EXPECT_GT(changed, band / 12) << "the name is drawn";
    EXPECT_LT(changed, band * 2 / 3) << "letters, not a bar";
    EXPECT_EQ(outsideBand, 0) << "the name stays in the bottom band of what the tile shows";
    EXPECT_GT(inColour, changed / 4) << "in its own colour";
  }
  EXPECT_TRUE(wide && square && exact) << "pictures wider, taller and exactly the tile's shape";
  for (size_t i = 0; i < means.size(); ++i)
    for (size_t j = i + 1; j < means.size(); ++j)
      EXPECT_GT(std::abs(means[i].r - means[j].r) + std::abs(means[i].g - means[j].g) + std::abs(means[i].b - means[j].b), 20.0)
          << "pictures " << i << " and " << j << " look alike";
}

TEST(ShippedTiles, BeaconsAreTransparentPixels) {
  int beacons = 0;
  for (const Recipe& r : Recipes()) {
    if (r.draw != nullptr) continue;
    SCOPED_TRACE(r.file);
    ++beacons;
    const Image im = Decode(engine::testing::ReadFile(Shipped(r.file)));
    ASSERT_EQ(im.width, 1);
    ASSERT_EQ(im.height, 1);
    EXPECT_EQ(im.At(0, 0)[3], 0) << "transparent";
  }
  EXPECT_GE(beacons, 2);
}

}  // namespace
}  // namespace tilegen
