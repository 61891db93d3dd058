// The game's generated textures as recipes: each colours one pixel from nothing but its
// position and a seed, so any rows can be remade on their own and regenerating gives the
// same pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::texgen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};

struct TextureRecipe {
  /// File name in assets/textures, e.g. "stars-background.png".
  std::string file;
  /// What the texture is for (printed by --list).
  std::string purpose;
  /// Size in pixels.
  int width = 0, height = 0;
  /// Seed of every random choice in it.
  uint32_t seed = 0;
  /// Repeats without a seam across its left and right edges (tiles and panoramas do).
  bool wrapsX = false;
  /// Repeats without a seam across its top and bottom edges (tiles do, panoramas do not).
  bool wrapsY = false;
  /// Colour of the pixel at column x, row y (row 0 at the top).
  Rgb (*pixel)(const TextureRecipe& recipe, int x, int y) = nullptr;
};

/// Every texture the game ships, in a fixed order.
[[nodiscard]] const std::vector<TextureRecipe>& Recipes();
/// The recipe whose file is `file` (with or without ".png"); null when there is none.
[[nodiscard]] const TextureRecipe* FindRecipe(const std::string& file);
/// RGB8 pixels of rows first .. first + count - 1, top row first.
[[nodiscard]] std::vector<uint8_t> RenderRows(const TextureRecipe& recipe, int first, int count);

}  // namespace engine::texgen
