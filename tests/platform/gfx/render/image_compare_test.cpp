// Images and their comparison: PNG round trips, row order against Texture2D, tolerances,
// the failure files and golden updates.
#include "platform/gfx/render/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/core/log.h"
#include "tests/support/bad_input.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after the process id. The update variable belongs to the
// whole process, so it is cleared before and after each test; left set, it would make a golden
// comparison rewrite the file.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veyra_image_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    unsetenv("VEYRA_UPDATE_GOLDEN");
  }
  void TearDown() override {
    fs::remove_all(dir);
    unsetenv("VEYRA_UPDATE_GOLDEN");
  }
  // Neighbouring pixels differ in both directions, so a flipped or swapped axis shows. The values
  // fit a byte up to x = 12 (240) and y = 8 (240); beyond that they wrap.
  static PixelImage Gradient(int w, int h) {
    PixelImage img = PixelImage::Filled(w, h, {});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.Set(x, y, {uint8_t(x * 20), uint8_t(y * 30), 77, 255});
    return img;
  }
  fs::path dir;
};

TEST_F(ImageFiles, PngRoundTripAndTextureRowOrder) {
  PixelImage img = Gradient(5, 3);
  ASSERT_TRUE(img.SavePng((dir / "g.png").string()));
  PixelImage back = PixelImage::LoadPng((dir / "g.png").string());
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.pixels, img.pixels);
  Texture2D t = img.ToTexture();
  EXPECT_EQ(t.GetPixel32(1, 0), img.At(1, 2)) << "texture row 0 is the image's bottom row";
  EXPECT_EQ(PixelImage::FromTexture(t).pixels, img.pixels);
  Log::BeginCapture();
  EXPECT_FALSE(PixelImage{}.SavePng((dir / "empty.png").string()));
  EXPECT_TRUE(PixelImage::LoadPng((dir / "missing.png").string()).empty());
  EXPECT_TRUE(Log::CapturedContains("cannot read image", LogLevel::Error));
  // A folder, a FIFO or a device where a golden image should be: refused unopened, never a hang.
  testing::SpecialFiles special(dir.string());
  ASSERT_TRUE(special.Made());
  for (const testing::SpecialFile& f : special.All()) {
    Log::ClearCapture();
    EXPECT_TRUE(PixelImage::LoadPng(f.path).empty()) << f.path;
    EXPECT_TRUE(Log::CapturedContains("cannot read image: '" + f.path + "' " + f.cause, LogLevel::Error)) << f.path;
  }
  Log::EndCapture();
}

TEST_F(ImageFiles, ToleranceCountsChannelsAndShareOfPixels) {
  PixelImage expected = PixelImage::Filled(10, 10, {100, 100, 100, 255});
  struct Case {
    int changedPixels, delta;
    ImageTolerance tolerance;
    bool match;
    int differing;
  };
  // The images have 100 pixels, so a share of 0.01 allows one differing pixel and 0.05 allows
  // five. Both limits are inclusive: a delta of 3 under a tolerance of 3 is no difference even on
  // all 100 pixels, while a delta of 4 counts.
  const Case cases[] = {
      {0, 0, {0, 0.0}, true, 0},    {100, 3, {3, 0.0}, true, 0},  {1, 4, {3, 0.0}, false, 1},
      {1, 4, {3, 0.01}, true, 1},   {2, 4, {3, 0.01}, false, 2},  {5, 150, {3, 0.05}, true, 5},
  };
  for (const Case& c : cases) {
    PixelImage actual = expected;
    // Fills row by row and changes red only, so one channel over the tolerance is enough to make a
    // pixel differ.
    for (int i = 0; i < c.changedPixels; ++i) actual.Set(i % 10, i / 10, {uint8_t(100 + c.delta), 100, 100, 255});
    ImageComparison r = CompareImages(actual, expected, c.tolerance);
    EXPECT_EQ(r.match, c.match) << r.message;
    EXPECT_EQ(r.differingPixels, c.differing) << r.message;
    // The largest difference is reported even when it is tolerated: the second case gives 3 with
    // no differing pixels.
    EXPECT_EQ(r.maxChannelDifference, c.changedPixels ? c.delta : 0);
  }
  // Both images hold six pixels, so comparing only the pixel counts would miss this.
  EXPECT_FALSE(CompareImages(PixelImage::Filled(3, 2, {}), PixelImage::Filled(2, 3, {})).match) << "sizes differ";
  EXPECT_FALSE(CompareImages(PixelImage{}, PixelImage{}).match) << "nothing to compare";
}

TEST_F(ImageFiles, FailedGoldenLeavesActualAndDiffAndUpdateRewritesIt) {
  std::string golden = (dir / "golden" / "scene.png").string();
  std::string failures = (dir / "failures").string();
  PixelImage first = Gradient(4, 4), second = Gradient(4, 4);
  second.Set(2, 1, {255, 0, 255, 255});

  // A golden that does not exist is a failure, and the message names the variable that creates it.
  ImageComparison missing = CompareWithGolden(first, golden, failures, {0, 0});
  EXPECT_FALSE(missing.match);
  EXPECT_NE(missing.message.find("VEYRA_UPDATE_GOLDEN=1"), std::string::npos) << missing.message;

  setenv("VEYRA_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(UpdatingGoldens());
  // In update mode the call writes the golden, creating its folder, and reports a match. The same
  // comparison is repeated below without the variable to prove that the saved file is what
  // matches.
  EXPECT_TRUE(CompareWithGolden(first, golden, failures, {0, 0}).match);
  unsetenv("VEYRA_UPDATE_GOLDEN");
  EXPECT_TRUE(fs::exists(golden));
  EXPECT_TRUE(CompareWithGolden(first, golden, failures, {0, 0}).match);

  // Clears the output of the earlier calls, so the files read below can only come from the next
  // comparison.
  fs::remove_all(failures);
  ImageComparison changed = CompareWithGolden(second, golden, failures, {0, 0});
  EXPECT_FALSE(changed.match);
  EXPECT_EQ(changed.differingPixels, 1);
  // The failure files take their names from the golden's: scene.png gives scene.actual.png and
  // scene.diff.png.
  PixelImage actual = PixelImage::LoadPng(failures + "/scene.actual.png");
  PixelImage diff = PixelImage::LoadPng(failures + "/scene.diff.png");
  EXPECT_EQ(actual.pixels, second.pixels);
  EXPECT_EQ(diff.At(2, 1), (Color32{255, 0, 0, 255})) << "the differing pixel is red";
  EXPECT_NE(diff.At(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_NE(changed.message.find("scene.diff.png"), std::string::npos) << changed.message;
}

}  // namespace
}  // namespace engine
