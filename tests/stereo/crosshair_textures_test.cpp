// The crosshair textures in assets/Textures: what the generator makes, byte for byte, and
// shapes a crosshair can use (a ring open at the compass points, a round dot).
#include "tools/crosshairgen/crosshair_textures.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

namespace crosshairgen {
namespace {

std::string Shipped(const std::string& file) {
  return engine::Paths::Join(engine::Paths::Join(engine::Paths::AssetsFolder(), "Textures"), file);
}

std::vector<uint8_t> Decode(const std::string& path, int& size) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return {};
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  size = w == h ? w : -1;
  return rgba;
}

TEST(CrosshairTextures, ShippedFilesAreWhatTheToolWrites) {
  engine::testing::TempFolder folder;
  const std::string tool = std::string(VEYRA_TEST_BIN_DIR) + "/crosshairgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  ASSERT_EQ(std::system(("'" + tool + "' --out '" + folder.Path() + "' > /dev/null").c_str()), 0);
  for (const Recipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    EXPECT_TRUE(engine::testing::ReadFile(folder.File(r.file)) == engine::testing::ReadFile(Shipped(r.file)))
        << "regenerate with crosshairgen --out assets/Textures";
    int size = 0;
    EXPECT_EQ(Decode(Shipped(r.file), size), Render(r));
    EXPECT_EQ(size, r.size);
  }
  EXPECT_NE(std::system(("'" + tool + "' --only nothing.png 2> /dev/null").c_str()), 0);
}

TEST(CrosshairTextures, ARingOpenAtTheCompassPointsAndARoundDot) {
  auto alpha = [](const std::vector<uint8_t>& rgba, int size, int x, int y) { return rgba[(y * size + x) * 4 + 3]; };
  const Recipe& arcs = *FindRecipe("arcs.png");
  const std::vector<uint8_t> ring = Render(arcs);
  const int n = arcs.size, mid = n / 2;
  EXPECT_EQ(alpha(ring, n, mid, mid), 0);                      // clear inside
  EXPECT_EQ(alpha(ring, n, mid + 27, mid), 0);                 // a gap to the right
  EXPECT_EQ(alpha(ring, n, mid + 19, mid + 19), 255);          // an arc on the diagonal
  EXPECT_EQ(alpha(ring, n, 0, 0), 0);                          // clear outside
  const Recipe& dot = *FindRecipe("progress_point.png");
  const std::vector<uint8_t> point = Render(dot);
  EXPECT_EQ(alpha(point, dot.size, dot.size / 2, dot.size / 2), 255);
  EXPECT_EQ(alpha(point, dot.size, 0, 0), 0);
  EXPECT_EQ(FindRecipe("nothing.png"), nullptr);
}

}  // namespace
}  // namespace crosshairgen
