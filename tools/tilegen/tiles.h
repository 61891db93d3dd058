// The sample content server's pictures (devcontent/): the promotion tiles of our made-up
// apps, the sponsored native ad's banner and the native ad's beacon pixels. Each picture is
// drawn from its recipe: a gradient in the app's own colours, a simple emblem of shapes
// anti-aliased by 4 x 4 samples a pixel, and the app's name set in DejaVu Sans Bold with the
// engine's own font code. The same recipe always gives the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tilegen {

/// Where the name is set from: fonts-dejavu-core's bold face (not $VEYRA_FONT, so a user's
/// font choice never changes the pictures).
inline constexpr const char* NAME_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};

class Canvas;

struct Recipe {
  /// Path below devcontent/, e.g. "cp/img/sky-glider.png" or "native/beacon/impression-1.gif".
  std::string file;
  /// What it is for (printed by --list).
  std::string purpose;
  /// Size in pixels (a beacon pixel is 1 x 1).
  int width = 0, height = 0;
  /// Name drawn on the picture; empty for none.
  std::string name;
  /// Draws everything but the name; null for a beacon pixel (a transparent 1 x 1 GIF).
  void (*draw)(Canvas& canvas) = nullptr;
  /// Colour of the name and of its shadow.
  Rgb nameColour{1, 1, 1}, shadowColour{0, 0, 0};
};

/// Every file the tool writes, in a fixed order.
[[nodiscard]] const std::vector<Recipe>& Recipes();
/// The recipe of a path below devcontent/, or null.
[[nodiscard]] const Recipe* FindRecipe(const std::string& file);
/// The part of a width x height picture that a 3:2 promotion tile shows: the whole height and
/// a centred width of height x 1.5 for wider pictures, the whole width and a centred height of
/// width / 1.5 for taller ones. Integer pixels: x, y from the top left, w, h.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
[[nodiscard]] Box TileCrop(int width, int height);
/// RGB8 pixels of an image recipe, rows from the top, with its name set unless `withName` is
/// false; empty when the name's font cannot be read (the reason goes to the engine's log).
[[nodiscard]] std::vector<uint8_t> Render(const Recipe& recipe, bool withName = true);
/// The file's bytes: a PNG of Render() for a picture, the 1 x 1 transparent GIF for a beacon;
/// empty when it cannot be made.
[[nodiscard]] std::vector<uint8_t> Encode(const Recipe& recipe);

}  // namespace tilegen
