/*
 * Checks rendered frames against stored PNG images, or rewrites those images when the environment
 * asks for it. CompareWithGolden drives the work: it loads the expected image, lets CompareImages
 * judge it, and on failure saves the frame, plus a DiffImage picture if there was something to
 * compare with. The same tolerance goes to both, so the pixels counted as different are the ones
 * painted red when the sizes agree.
 */
#include "platform/gfx/render/image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";

// Takes the largest of the four channel differences, alpha included. Both images must have this
// pixel, so CompareImages checks the sizes first.
int ChannelDifference(const PixelImage& a, const PixelImage& b, size_t pixel) {
  int worst = 0;
  for (size_t c = 0; c < 4; ++c)
    worst = std::max(worst, std::abs(int(a.pixels[pixel * 4 + c]) - int(b.pixels[pixel * 4 + c])));
  return worst;
}

// Empty images do not count as the same size, which also keeps the pixel count used as a divisor
// above zero.
bool SameSize(const PixelImage& a, const PixelImage& b) { return a.width == b.width && a.height == b.height && !a.empty(); }

}  // namespace

ImageComparison CompareImages(const PixelImage& actual, const PixelImage& expected, ImageTolerance tolerance) {
  ImageComparison r;
  if (!SameSize(actual, expected)) {
    r.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " differs from expected " +
                std::to_string(expected.width) + "x" + std::to_string(expected.height);
    return r;
  }
  size_t count = static_cast<size_t>(actual.width) * static_cast<size_t>(actual.height);
  for (size_t i = 0; i < count; ++i) {
    int d = ChannelDifference(actual, expected, i);
    r.maxChannelDifference = std::max(r.maxChannelDifference, d);
    if (d > tolerance.channel) ++r.differingPixels;
  }
  double share = static_cast<double>(r.differingPixels) / static_cast<double>(count);
  // The limit itself still passes: in a 100x100 image with a share of 0.002, 20 differing pixels
  // match and 21 do not.
  r.match = share <= tolerance.differingShare;
  r.message = std::to_string(r.differingPixels) + " of " + std::to_string(count) + " pixels differ by more than " +
              std::to_string(tolerance.channel) + " (largest difference " + std::to_string(r.maxChannelDifference) + ")";
  return r;
}

PixelImage DiffImage(const PixelImage& actual, const PixelImage& expected, ImageTolerance tolerance) {
  int w = std::max(actual.width, expected.width), h = std::max(actual.height, expected.height);
  // Starts all red over the larger of both sizes, so areas that only one image covers stay marked
  // as different.
  PixelImage out = PixelImage::Filled(w, h, {255, 0, 0, 255});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x >= actual.width || y >= actual.height || x >= expected.width || y >= expected.height) continue;
      Color32 a = actual.At(x, y), e = expected.At(x, y);
      int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
      if (d > tolerance.channel) continue;  // stays red
      // Maps brightness to the upper half of the range: black gives 128 and white gives 128 + 765
      // / 6 = 255, so matching areas look pale beside the red.
      auto grey = static_cast<uint8_t>(128 + (e.r + e.g + e.b) / 6);
      out.Set(x, y, {grey, grey, grey, 255});
    }
  return out;
}

bool UpdatingGoldens() {
  const char* v = std::getenv("VEYRA_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

ImageComparison CompareWithGolden(const PixelImage& actual, const std::string& goldenPath, const std::string& failureDir,
                                  ImageTolerance tolerance) {
  namespace fs = std::filesystem;
  ImageComparison r;
  if (UpdatingGoldens()) {
    std::error_code ec;
    fs::create_directories(fs::path(goldenPath).parent_path(), ec);
    // In update mode a match means only that the file was written; no comparison takes place.
    r.match = actual.SavePng(goldenPath);
    r.message = r.match ? "golden written: " + goldenPath : "cannot write golden " + goldenPath;
    if (r.match) Log::Info(TAG, r.message);
    return r;
  }
  // Stays empty when there is no golden file, and the test further down then skips the difference
  // picture.
  PixelImage expected;
  if (fs::exists(goldenPath)) {
    expected = PixelImage::LoadPng(goldenPath);
    r = CompareImages(actual, expected, tolerance);
  } else {
    r.message = "no golden image " + goldenPath + " (run with VEYRA_UPDATE_GOLDEN=1 to make it)";
  }
  if (r.match) return r;
  std::error_code ec;
  // The error code overload keeps a folder that cannot be made from throwing, so the caller still
  // gets the failed comparison.
  fs::create_directories(failureDir, ec);
  std::string stem = fs::path(goldenPath).stem().string();
  std::string actualPath = (fs::path(failureDir) / (stem + ".actual.png")).string();
  actual.SavePng(actualPath);
  r.message += "; actual frame: " + actualPath;
  if (!expected.empty()) {
    std::string diffPath = (fs::path(failureDir) / (stem + ".diff.png")).string();
    DiffImage(actual, expected, tolerance).SavePng(diffPath);
    r.message += ", differences: " + diffPath;
  }
  return r;
}

}  // namespace engine
