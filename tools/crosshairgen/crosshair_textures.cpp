#include "tools/crosshairgen/crosshair_textures.h"

#include <algorithm>
#include <cmath>

namespace crosshairgen {

namespace {

constexpr int SAMPLES = 4;  // per axis, per pixel
constexpr double PI = 3.14159265358979323846;

// Coverage of a point given in units of the texture's half size (centre 0, edges ±1).
using Shape = bool (*)(double x, double y);

bool Arcs(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  if (r < 0.78 || r > 0.94) return false;
  // Gaps of 20 degrees centred on the compass points.
  double a = std::atan2(y, x) * 180.0 / PI;
  if (a < 0) a += 360.0;
  const double fromAxis = std::fmod(a + 45.0, 90.0) - 45.0;
  return std::fabs(fromAxis) > 10.0;
}

bool ProgressPoint(double x, double y) { return x * x + y * y <= 0.8 * 0.8; }

Shape ShapeOf(const std::string& file) { return file == "arcs.png" ? Arcs : ProgressPoint; }

}  // namespace

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"arcs.png", 64, "the crosshair's ring of four arcs (white on clear)"},
      {"progress_point.png", 16, "the crosshair's centre dot (white on clear)"},
  };
  return recipes;
}

const Recipe* FindRecipe(const std::string& file) {
  for (const Recipe& r : Recipes())
    if (r.file == file) return &r;
  return nullptr;
}

std::vector<uint8_t> Render(const Recipe& recipe) {
  const Shape shape = ShapeOf(recipe.file);
  const int n = recipe.size;
  std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      int covered = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const double x = ((px + (sx + 0.5) / SAMPLES) / n) * 2.0 - 1.0;
          const double y = ((py + (sy + 0.5) / SAMPLES) / n) * 2.0 - 1.0;
          covered += shape(x, y) ? 1 : 0;
        }
      uint8_t* p = &rgba[(static_cast<size_t>(py) * n + px) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(255.0 * covered / (SAMPLES * SAMPLES)));
    }
  }
  return rgba;
}

}  // namespace crosshairgen
