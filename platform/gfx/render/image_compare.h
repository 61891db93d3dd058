// PixelImage comparison for render tests: two images match when no channel differs by more
// than a tolerance, except on a small share of pixels (rasterisers may differ on edges).
// Golden images live in the source tree; VEYRA_UPDATE_GOLDEN=1 rewrites them from the
// actual frames instead of comparing. A failed comparison leaves <name>.actual.png and
// <name>.diff.png in a folder of the build tree for a person to look at.
#pragma once
#include <string>

#include "platform/gfx/render/pixel_image.h"

namespace engine {

struct ImageTolerance {
  /// Largest per-channel difference that still counts as equal (usually 3 of 255).
  int channel = 3;
  /// Share of pixels allowed to differ by more (usually 0.002, 0.2 %).
  double differingShare = 0.002;
};

struct ImageComparison {
  /// True when the images match within the tolerance.
  bool match = false;
  /// Pixels whose largest channel difference is above the tolerance.
  int differingPixels = 0;
  /// Largest channel difference seen anywhere.
  int maxChannelDifference = 0;
  /// Why it failed, or a summary ("match").
  std::string message;
};

/// Compares two images; different sizes never match.
[[nodiscard]] ImageComparison CompareImages(const PixelImage& actual, const PixelImage& expected, ImageTolerance tolerance = {});
/// A picture of the differences: differing pixels red, matching ones a faded grey copy of `expected`.
[[nodiscard]] PixelImage DiffImage(const PixelImage& actual, const PixelImage& expected, ImageTolerance tolerance = {});
/// True when VEYRA_UPDATE_GOLDEN is set to 1 (goldens are rewritten instead of compared).
[[nodiscard]] bool UpdatingGoldens();
/// Compares `actual` with the golden PNG at `goldenPath`. Updating goldens, it writes the
/// file and reports a match. On a mismatch (or a missing golden) it writes
/// `<failureDir>/<stem>.actual.png` and `<stem>.diff.png` and names them in the message.
[[nodiscard]] ImageComparison CompareWithGolden(const PixelImage& actual, const std::string& goldenPath,
                                                const std::string& failureDir, ImageTolerance tolerance = {});

}  // namespace engine
