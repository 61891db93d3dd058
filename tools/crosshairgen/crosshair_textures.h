// The stereo crosshair's textures, drawn from their recipes: "arcs" (four arcs of a ring
// with gaps at the compass points, round which a gaze dwell can be shown) and
// "progress_point" (a small soft dot). White with alpha coverage, anti-aliased by 4 x 4
// samples a pixel; the same recipe always gives the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace crosshairgen {

struct Recipe {
  std::string file;     ///< "arcs.png"
  int size = 0;         ///< width and height in pixels
  std::string purpose;  ///< one line for --list
};

/// Every texture the tool writes.
[[nodiscard]] const std::vector<Recipe>& Recipes();
/// The recipe of a file name, or null.
[[nodiscard]] const Recipe* FindRecipe(const std::string& file);
/// The RGBA pixels of a recipe, rows from the top.
[[nodiscard]] std::vector<uint8_t> Render(const Recipe& recipe);

}  // namespace crosshairgen
