// The generated textures in assets/textures: what the generator makes, seamless where they
// wrap round, panoramas that read as water lit from above, and a modest size.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/paths.h"
#include "platform/engine/media/texture2d.h"
#include "tests/support/temp_folder.h"
#include "tools/texgen/textures.h"

namespace engine::texgen {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  [[nodiscard]] const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

std::string Shipped(const TextureRecipe& r) { return Paths::Join(Paths::Join(Paths::AssetsFolder(), "textures"), r.file); }

Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (data == nullptr) return image;
  image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
  stbi_image_free(data);
  return image;
}

int Difference(const uint8_t* a, const uint8_t* b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]); }

// Mean colour difference between column x and the column after it (the last wraps to the first).
double ColumnStep(const Image& im, int x) {
  double sum = 0;
  for (int y = 0; y < im.height; ++y) sum += Difference(im.At(x, y), im.At((x + 1) % im.width, y));
  return sum / im.height;
}

double RowStep(const Image& im, int y) {
  double sum = 0;
  for (int x = 0; x < im.width; ++x) sum += Difference(im.At(x, y), im.At(x, (y + 1) % im.height));
  return sum / im.width;
}

// The largest step between neighbours inside, over every column (or row) pair but the wrap.
double LargestInsideStep(const Image& im, bool columns) {
  double largest = 0;
  const int n = columns ? im.width : im.height;
  for (int i = 0; i + 1 < n; ++i) largest = std::max(largest, columns ? ColumnStep(im, i) : RowStep(im, i));
  return largest;
}

TEST(ShippedTextures, MatchTheirRecipesRowForRow) {
  // Rows spread over each picture, the first and last included: remaking every row of the
  // panoramas takes seconds in a sanitizer build, and each row depends on its own pixels only.
  constexpr int SAMPLED_ROWS = 24;
  for (const TextureRecipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    const Image shipped = Load(Shipped(r));
    ASSERT_EQ(shipped.width, r.width);
    ASSERT_EQ(shipped.height, r.height);
    for (int k = 0; k < SAMPLED_ROWS; ++k) {
      const int y = k * (r.height - 1) / (SAMPLED_ROWS - 1);
      const std::vector<uint8_t> row = RenderRows(r, y, 1);
      ASSERT_TRUE(std::equal(row.begin(), row.end(), shipped.At(0, y)))
          << "row " << y << " differs: regenerate with texgen (see docs/content.md)";
    }
  }
}

TEST(ShippedTextures, TheToolWritesTheSameBytes) {
  testing::TempFolder folder;
  const std::string tool = std::string(VEYRA_TEST_BIN_DIR) + "/texgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  for (const char* name : {"stars-background", "caustics.png", "sand", "planks"}) {
    const std::string command = "'" + tool + "' --out '" + folder.Path() + "' --only " + name + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"caustics.png", "planks.png", "sand.png", "stars-background.png"}));
  for (const std::string& file : folder.Entries()) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(testing::ReadFile(folder.File(file)) == testing::ReadFile(Shipped(*FindRecipe(file))));
  }
  const std::string unknown = "'" + tool + "' --out '" + folder.Path() + "' --only no-such-texture 2> /dev/null";
  EXPECT_NE(std::system(unknown.c_str()), 0);
}

TEST(ShippedTextures, JoinWithoutASeamWhereTheyWrap) {
  for (const TextureRecipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    const Image im = Load(Shipped(r));
    ASSERT_FALSE(im.rgb.empty());
    // The step across the wrap is no bigger than the biggest step between neighbours inside.
    if (r.wrapsX) {
      EXPECT_LE(ColumnStep(im, im.width - 1), LargestInsideStep(im, true)) << "left and right edges";
    }
    if (r.wrapsY) {
      EXPECT_LE(RowStep(im, im.height - 1), LargestInsideStep(im, false)) << "top and bottom edges";
    }
    // Where a picture does not wrap (a panorama's zenith and nadir) the same measure does see a seam.
    if (!r.wrapsY) {
      EXPECT_GT(RowStep(im, im.height - 1), 4 * LargestInsideStep(im, false));
    }
  }
}

TEST(ShippedTextures, PanoramasAreWaterLitFromAboveWithCalmPoles) {
  for (const TextureRecipe& r : Recipes()) {
    if (r.wrapsY) continue;  // tiles, not panoramas
    SCOPED_TRACE(r.file);
    const Image im = Load(Shipped(r));
    ASSERT_EQ(im.width, 2 * im.height) << "equirectangular";
    auto rowMean = [&](int y, int channel) {
      double sum = 0;
      for (int x = 0; x < im.width; ++x) sum += im.At(x, y)[channel];
      return sum / im.width;
    };
    auto brightness = [&](int y) { return rowMean(y, 0) + rowMean(y, 1) + rowMean(y, 2); };
    EXPECT_GT(brightness(0), brightness(im.height / 2));
    EXPECT_GT(brightness(im.height / 2 - 1), brightness(im.height - 1));
    for (int y = 0; y < im.height; y += im.height / 16) EXPECT_GT(rowMean(y, 1) + rowMean(y, 2), 2.0 * rowMean(y, 0)) << "row " << y;
    // Every pixel of the first and last rows looks (almost) the same way: no pinch at the poles.
    for (int y : {0, im.height - 1}) {
      int spread = 0;
      for (int x = 1; x < im.width; ++x) spread = std::max(spread, Difference(im.At(x, y), im.At(0, y)));
      EXPECT_LE(spread, 12) << "row " << y;
    }
  }
}

TEST(ShippedTextures, LoadAsEngineTexturesWithTheirPixels) {
  for (const TextureRecipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    auto texture = Texture2D::LoadFromFile(Shipped(r));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), r.width);
    EXPECT_EQ(texture->height(), r.height);
    // The engine keeps row 0 at the bottom: its top-left pixel is the recipe's first row.
    const std::vector<uint8_t> top = RenderRows(r, 0, 1);
    const Color32 c = texture->GetPixel32(0, r.height - 1);
    EXPECT_EQ((std::vector<uint8_t>{c.r, c.g, c.b, c.a}), (std::vector<uint8_t>{top[0], top[1], top[2], 255}));
  }
}

TEST(ShippedTextures, StayWithinAFewMegabytes) {
  std::uintmax_t total = 0;
  for (const TextureRecipe& r : Recipes()) total += std::filesystem::file_size(Shipped(r));
  EXPECT_LT(total, 4u * 1024u * 1024u);
}

TEST(TextureRecipes, TheSeedChoosesThePicture) {
  TextureRecipe stars = *FindRecipe("stars-background");
  const std::vector<uint8_t> once = RenderRows(stars, 0, stars.height);
  EXPECT_EQ(RenderRows(stars, 0, stars.height), once);
  EXPECT_EQ(RenderRows(stars, 10, 3), std::vector<uint8_t>(once.begin() + 10 * stars.width * 3, once.begin() + 13 * stars.width * 3));
  stars.seed += 1;
  EXPECT_NE(RenderRows(stars, 0, stars.height), once);
  EXPECT_TRUE(RenderRows(stars, stars.height, 5).empty()) << "rows past the bottom are not drawn";
}

}  // namespace
}  // namespace engine::texgen
