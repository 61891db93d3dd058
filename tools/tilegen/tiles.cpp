#include "tools/tilegen/tiles.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gfx/text/font.h"

namespace tilegen {

// A picture being drawn: linear RGB in 0..1, rows from the top; shapes are tests of a point
// in pixel coordinates (x right, y down), sampled 4 x 4 times in each pixel they may cover.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), crop_(TileCrop(width, height)),
                                   pixels_(static_cast<size_t>(width) * height) {}

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  /// The part a tile shows: the emblem and the name stay inside it.
  [[nodiscard]] const Box& crop() const { return crop_; }
  /// Centre and scale of the emblem: a unit of the emblem's own drawing in pixels.
  [[nodiscard]] double cx() const { return crop_.x + crop_.w * 0.5; }
  [[nodiscard]] double cy() const { return crop_.y + crop_.h * 0.41; }
  [[nodiscard]] double unit() const { return crop_.h * 0.29; }

  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  /// Every pixel from a colour function of its centre.
  template <typename F>
  void Paint(F colourAt) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) At(x, y) = colourAt(x + 0.5, y + 0.5);
  }

  /// Blends `colourAt` over the pixels inside the shape `inside`, by the share of the 16
  /// samples that fall inside, times `alpha`. Only the box x0..x1, y0..y1 is sampled.
  template <typename Inside, typename ColourAt>
  void Fill(Inside inside, ColourAt colourAt, double x0, double y0, double x1, double y1, double alpha = 1.0) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1))),
              iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
      for (int x = ix0; x <= ix1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
        if (hits == 0) continue;
        Blend(x, y, colourAt(x + 0.5, y + 0.5), alpha * hits / 16.0);
      }
    }
  }
  template <typename Inside>
  void Fill(Inside inside, Rgb colour, double x0, double y0, double x1, double y1, double alpha = 1.0) {
    Fill(inside, [colour](double, double) { return colour; }, x0, y0, x1, y1, alpha);
  }

  /// A filled circle (or a ring from `inner` out to `r` when inner > 0).
  void Disc(double x, double y, double r, Rgb colour, double alpha = 1.0, double inner = 0) {
    Fill([=](double px, double py) {
      const double d2 = (px - x) * (px - x) + (py - y) * (py - y);
      return d2 <= r * r && d2 >= inner * inner;
    }, colour, x - r, y - r, x + r, y + r, alpha);
  }

  /// A triangle with corners in any order.
  void Triangle(double ax, double ay, double bx, double by, double qx, double qy, Rgb colour, double alpha = 1.0) {
    Fill([=](double px, double py) {
      const double d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
      const double d2 = (px - qx) * (by - qy) - (bx - qx) * (py - qy);
      const double d3 = (px - ax) * (qy - ay) - (qx - ax) * (py - ay);
      const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
      return !(negative && positive);
    }, colour, std::min({ax, bx, qx}), std::min({ay, by, qy}), std::max({ax, bx, qx}), std::max({ay, by, qy}), alpha);
  }

  /// An axis-aligned box with rounded corners of radius `round`.
  void RoundBox(double x0, double y0, double x1, double y1, double round, Rgb colour, double alpha = 1.0) {
    Fill([=](double px, double py) {
      const double qx = std::max({x0 + round - px, px - (x1 - round), 0.0});
      const double qy = std::max({y0 + round - py, py - (y1 - round), 0.0});
      return px >= x0 && px <= x1 && py >= y0 && py <= y1 && qx * qx + qy * qy <= round * round;
    }, colour, x0, y0, x1, y1, alpha);
  }

  /// A soft additive glow falling off with the square of the distance, `strength` at the centre.
  void Glow(double x, double y, double radius, Rgb colour, double strength) {
    for (int py = 0; py < height_; ++py) {
      for (int px = 0; px < width_; ++px) {
        const double d = std::hypot(px + 0.5 - x, py + 0.5 - y) / radius;
        if (d >= 1) continue;
        const double k = strength * (1 - d) * (1 - d);
        Rgb& p = At(px, py);
        p = {p.r + colour.r * k, p.g + colour.g * k, p.b + colour.b * k};
      }
    }
  }

  void Blend(int x, int y, Rgb c, double a) {
    Rgb& p = At(x, y);
    p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
  }

  [[nodiscard]] std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> rgb(pixels_.size() * 3);
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
      rgb[i * 3] = byte(pixels_[i].r);
      rgb[i * 3 + 1] = byte(pixels_[i].g);
      rgb[i * 3 + 2] = byte(pixels_[i].b);
    }
    return rgb;
  }

 private:
  int width_, height_;
  Box crop_;
  std::vector<Rgb> pixels_;
};

namespace {

constexpr double PI = 3.14159265358979323846;

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A well-mixed hash of two integers and a seed, as a number in 0..1.
double Hash01(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// A vertical gradient from `top` to `bottom`.
void Sky(Canvas& c, Rgb top, Rgb bottom) {
  const double h = c.height();
  c.Paint([&](double, double y) { return Mix(top, bottom, y / h); });
}

// Small dots scattered by a seed over the whole picture.
void Speckle(Canvas& c, int count, double rMin, double rMax, Rgb colour, double alphaMin, double alphaMax, uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    const double x = Hash01(i, 1, seed) * c.width(), y = Hash01(i, 2, seed) * c.height();
    const double r = rMin + (rMax - rMin) * Hash01(i, 3, seed);
    c.Disc(x, y, r, colour, alphaMin + (alphaMax - alphaMin) * Hash01(i, 4, seed));
  }
}

// A cloud: a row of overlapping discs on a flat bottom.
void Cloud(Canvas& c, double x, double y, double size, double alpha) {
  const Rgb white{1, 1, 1};
  c.Fill([=](double px, double py) {
    if (py > y) return false;
    auto in = [&](double ox, double oy, double r) { return (px - ox) * (px - ox) + (py - oy) * (py - oy) <= r * r; };
    return in(x - size * 0.9, y - size * 0.1, size * 0.45) || in(x - size * 0.2, y - size * 0.45, size * 0.7) ||
           in(x + size * 0.6, y - size * 0.3, size * 0.55) || in(x + size * 1.2, y - size * 0.05, size * 0.35);
  }, white, x - size * 1.4, y - size * 1.2, x + size * 1.6, y, alpha);
}

// --- The apps' pictures -------------------------------------------------------------------

// Sky Glider: a paper plane over a sunset sky with clouds, its trail looping behind it.
void DrawSkyGlider(Canvas& c) {
  Sky(c, {0.30, 0.58, 0.93}, {0.99, 0.76, 0.55});
  c.Glow(c.cx() + c.unit() * 1.6, c.height() * 0.95, c.height() * 0.8, {1.0, 0.85, 0.5}, 0.35);
  const double h = c.height();
  Cloud(c, c.width() * 0.08, h * 0.30, h * 0.12, 0.85);
  Cloud(c, c.width() * 0.80, h * 0.22, h * 0.10, 0.75);
  Cloud(c, c.width() * 0.93, h * 0.70, h * 0.14, 0.8);
  Cloud(c, c.width() * 0.20, h * 0.78, h * 0.09, 0.6);
  const double x = c.cx(), y = c.cy(), u = c.unit();
  // The trail: dots along a loop behind the plane.
  for (int i = 0; i < 22; ++i) {
    const double t = i / 21.0;
    const double a = PI * (0.15 + 1.6 * t);
    const double tx = x - u * (1.1 + 0.55 * std::cos(a)) - u * 1.3 * t, ty = y + u * 0.3 + u * 0.45 * std::sin(a);
    c.Disc(tx, ty, u * 0.045, {1, 1, 1}, 0.85 * (1 - 0.7 * t));
  }
  // The plane: a wing, its fold in shade, and the keel below the fold.
  const double noseX = x + u * 1.15, noseY = y - u * 0.35;
  c.Triangle(noseX, noseY, x - u * 1.0, y - u * 0.65, x - u * 0.35, y + u * 0.15, {1, 1, 1});
  c.Triangle(noseX, noseY, x - u * 0.35, y + u * 0.15, x - u * 0.15, y + u * 0.75, {0.80, 0.86, 0.95});
  c.Triangle(noseX, noseY, x - u * 0.35, y + u * 0.15, x - u * 0.45, y + u * 0.35, {0.62, 0.70, 0.85});
}

// Lava Caves: a volcano under a red cave sky, a flame rising from its crater, embers drifting.
void DrawLavaCaves(Canvas& c) {
  Sky(c, {0.14, 0.03, 0.06}, {0.50, 0.10, 0.04});
  const double x = c.cx(), y = c.cy(), u = c.unit();
  c.Glow(x, y, u * 2.6, {1.0, 0.45, 0.1}, 0.55);
  // Stalactites hanging from the top.
  for (int i = 0; i < 9; ++i) {
    const double sx = c.width() * (i + 0.5) / 9.0, len = c.height() * (0.10 + 0.16 * Hash01(i, 7, 0x1A7A));
    c.Triangle(sx - c.width() * 0.05, 0, sx + c.width() * 0.05, 0, sx, len, {0.09, 0.02, 0.04});
  }
  // The volcano: a flat-topped cone with lava running down it.
  const double base = y + u * 1.05, top = y + u * 0.05;
  c.Fill([=](double px, double py) {
    if (py < top || py > base) return false;
    const double half = u * 0.35 + (py - top) / (base - top) * u * 1.6;
    return std::abs(px - x) <= half;
  }, [=](double px, double) { return Mix(Rgb{0.30, 0.09, 0.08}, Rgb{0.18, 0.05, 0.06}, std::clamp((px - x) / (u * 1.9) + 0.5, 0.0, 1.0)); },
         x - u * 2, top, x + u * 2, base);
  c.Fill([=](double px, double py) {
    if (py < top || py > base) return false;
    const double centre = x - u * 0.1 + std::sin((py - top) / u * 5.0) * u * 0.12;
    return std::abs(px - centre) <= u * (0.13 - 0.06 * (py - top) / (base - top));
  }, Rgb{1.0, 0.55, 0.1}, x - u, top, x + u, base);
  c.RoundBox(0, base - 1, c.width(), c.height(), 0, {0.12, 0.03, 0.04});
  // The flame: a drop of orange with a yellow heart.
  auto drop = [=](double scale) {
    return [=](double px, double py) {
      const double dx = (px - x) / (u * scale), dy = (py - (y - u * 0.25)) / (u * scale);
      if (dy >= 0) return dx * dx + dy * dy <= 0.36;
      return dy >= -1.15 && std::abs(dx) <= 0.6 * std::sqrt(std::max(0.0, 1 - (dy * dy) / (1.15 * 1.15))) * (1 + dy / 1.15 * 0.4);
    };
  };
  c.Fill(drop(0.75), Rgb{1.0, 0.42, 0.08}, x - u, y - u * 1.3, x + u, y + u * 0.3);
  c.Fill(drop(0.42), Rgb{1.0, 0.86, 0.3}, x - u, y - u * 1.3, x + u, y + u * 0.3);
  Speckle(c, 40, 0.8, 2.2, {1.0, 0.7, 0.2}, 0.4, 0.95, 0x1A7A);
}

// Orbit Drift: a ringed planet with a small moon in a starry sky.
void DrawOrbitDrift(Canvas& c) {
  Sky(c, {0.07, 0.04, 0.20}, {0.04, 0.26, 0.34});
  Speckle(c, 90, 0.5, 1.6, {1, 1, 1}, 0.35, 1.0, 0x0B17);
  const double x = c.cx(), y = c.cy(), u = c.unit();
  c.Glow(x, y, u * 2.0, {0.5, 0.3, 0.9}, 0.35);
  // The ring, tilted: the half behind the planet first, then the planet, then the front half.
  const double tilt = -0.35, ringOut = u * 1.55, ringIn = u * 1.12, squash = 0.32;
  auto onRing = [=](double px, double py, bool front) {
    const double dx = px - x, dy = py - y;
    const double rx = dx * std::cos(tilt) + dy * std::sin(tilt), ry = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / squash;
    const double d2 = rx * rx + ry * ry;
    return d2 <= ringOut * ringOut && d2 >= ringIn * ringIn && ((ry > 0) == front);
  };
  const Rgb ring{0.98, 0.80, 0.55};
  c.Fill([=](double px, double py) { return onRing(px, py, false); }, ring, x - ringOut, y - ringOut, x + ringOut, y + ringOut);
  c.Fill([=](double px, double py) { return (px - x) * (px - x) + (py - y) * (py - y) <= u * u * 0.8; },
         [=](double px, double py) {
           const double t = std::clamp(((px - x) + (py - y)) / (u * 1.8) + 0.5, 0.0, 1.0);
           return Mix(Rgb{0.95, 0.55, 0.85}, Rgb{0.35, 0.20, 0.70}, t);
         }, x - u, y - u, x + u, y + u);
  // Bands across the planet.
  for (int i = -1; i <= 1; ++i) {
    c.Fill([=](double px, double py) {
      return (px - x) * (px - x) + (py - y) * (py - y) <= u * u * 0.8 && std::abs((py - y) - i * u * 0.38 - (px - x) * 0.25) <= u * 0.07;
    }, Rgb{1.0, 0.85, 0.95}, x - u, y - u, x + u, y + u, 0.35);
  }
  c.Fill([=](double px, double py) { return onRing(px, py, true); }, ring, x - ringOut, y - ringOut, x + ringOut, y + ringOut);
  c.Disc(x + u * 1.55, y - u * 0.85, u * 0.16, {0.75, 0.95, 0.95});
}

// Coral Quest: a striped fish among bubbles over coral.
void DrawCoralQuest(Canvas& c) {
  Sky(c, {0.10, 0.66, 0.76}, {0.02, 0.24, 0.44});
  const double w = c.width(), h = c.height();
  // Light from the surface.
  for (int i = 0; i < 5; ++i) {
    const double sx = w * (0.1 + 0.2 * i);
    c.Triangle(sx - w * 0.02, 0, sx + w * 0.03, 0, sx - w * 0.09, h, {0.8, 1.0, 1.0}, 0.08);
  }
  // Coral: branching stalks along the bottom.
  const Rgb corals[] = {{1.0, 0.45, 0.45}, {1.0, 0.62, 0.35}, {0.85, 0.35, 0.65}};
  for (int i = 0; i < 11; ++i) {
    const double bx = w * (i + 0.3 * Hash01(i, 1, 0xC0)) / 10.5, tall = h * (0.10 + 0.12 * Hash01(i, 2, 0xC0));
    const double r = h * 0.022;
    const Rgb col = corals[i % 3];
    c.RoundBox(bx - r, h - tall, bx + r, h + r, r, col);
    c.RoundBox(bx - r * 3.2, h - tall * 0.75, bx - r * 1.4, h - tall * 0.3, r * 0.8, col);
    c.RoundBox(bx - r * 3.2, h - tall * 0.42, bx, h - tall * 0.3, r * 0.6, col);
    c.RoundBox(bx + r * 1.4, h - tall * 0.9, bx + r * 3.0, h - tall * 0.45, r * 0.8, col);
    c.RoundBox(bx, h - tall * 0.58, bx + r * 3.0, h - tall * 0.45, r * 0.6, col);
    // Round polyps at the tips, lighter.
    const Rgb tip = Mix(col, Rgb{1, 1, 1}, 0.35);
    c.Disc(bx, h - tall, r * 1.5, tip);
    c.Disc(bx - r * 2.3, h - tall * 0.75, r * 1.3, tip);
    c.Disc(bx + r * 2.2, h - tall * 0.9, r * 1.3, tip);
  }
  Speckle(c, 26, h * 0.008, h * 0.025, {0.85, 1, 1}, 0.25, 0.6, 0xB0B);
  const double x = c.cx(), y = c.cy(), u = c.unit();
  // The fish: tail, body, stripes, fin and eye.
  const Rgb orange{1.0, 0.52, 0.18};
  c.Triangle(x - u * 0.75, y, x - u * 1.45, y - u * 0.6, x - u * 1.45, y + u * 0.6, {0.95, 0.40, 0.12});
  c.Triangle(x - u * 0.1, y - u * 0.5, x + u * 0.45, y - u * 0.55, x - u * 0.3, y - u * 0.95, {0.95, 0.40, 0.12});
  auto body = [=](double px, double py) {
    const double dx = (px - x) / (u * 1.05), dy = (py - y) / (u * 0.62);
    return dx * dx + dy * dy <= 1.0;
  };
  c.Fill(body, orange, x - u * 1.1, y - u * 0.7, x + u * 1.1, y + u * 0.7);
  for (double sx : {-0.35, 0.25}) {
    c.Fill([=](double px, double py) { return body(px, py) && std::abs(px - (x + sx * u) - (py - y) * 0.15) <= u * 0.1; },
           Rgb{1, 1, 1}, x - u * 1.1, y - u * 0.7, x + u * 1.1, y + u * 0.7);
  }
  c.Disc(x + u * 0.62, y - u * 0.12, u * 0.15, {1, 1, 1});
  c.Disc(x + u * 0.66, y - u * 0.12, u * 0.08, {0.05, 0.08, 0.15});
  // Bubbles rising from its mouth.
  for (int i = 0; i < 3; ++i) c.Disc(x + u * (1.25 + 0.12 * i), y - u * (0.35 + 0.38 * i), u * (0.07 + 0.04 * i), {0.9, 1, 1}, 0.9, u * (0.04 + 0.03 * i));
}

// Night Kart: a glowing wheel over a neon road grid under a crescent moon.
void DrawNightKart(Canvas& c) {
  Sky(c, {0.04, 0.03, 0.14}, {0.26, 0.05, 0.30});
  Speckle(c, 50, 0.5, 1.3, {1, 1, 1}, 0.3, 0.9, 0x4A27);
  const double w = c.width(), h = c.height();
  const double horizon = h * 0.66;
  c.RoundBox(0, horizon, w, h, 0, {0.10, 0.02, 0.14});
  // The road grid: lines running to a vanishing point and rows closing in towards it.
  const Rgb neon{1.0, 0.25, 0.75};
  for (int i = -8; i <= 8; ++i) {
    const double footX = w * 0.5 + i * w * 0.12;
    c.Fill([=](double px, double py) {
      if (py < horizon) return false;
      const double t = (py - horizon) / (h - horizon);
      return std::abs(px - (w * 0.5 + (footX - w * 0.5) * t)) <= 0.8 + 1.2 * t;
    }, neon, 0, horizon, w, h, 0.8);
  }
  for (int i = 1; i <= 6; ++i) {
    const double t = std::pow(i / 6.0, 1.8), rowY = horizon + (h - horizon) * t;
    c.RoundBox(0, rowY - 0.6 - t, w, rowY + 0.6 + t, 0, neon, 0.7);
  }
  c.Glow(w * 0.5, horizon, w * 0.45, {0.9, 0.2, 0.8}, 0.25);
  const double x = c.cx(), y = c.cy(), u = c.unit();
  // The moon: a disc with a bite of sky taken out.
  c.Fill([=](double px, double py) {
    const double mx = x + u * 1.9, my = y - u * 0.55;
    const bool inMoon = (px - mx) * (px - mx) + (py - my) * (py - my) <= u * u * 0.2;
    const bool inBite = (px - mx - u * 0.2) * (px - mx - u * 0.2) + (py - my + u * 0.12) * (py - my + u * 0.12) <= u * u * 0.16;
    return inMoon && !inBite;
  }, Rgb{1.0, 0.95, 0.75}, x + u, y - u * 1.2, x + u * 2.5, y);
  // The wheel: tyre, cyan rim, five spokes, hub.
  c.Glow(x, y, u * 1.8, {0.2, 0.9, 1.0}, 0.35);
  c.Disc(x, y, u * 1.0, {0.10, 0.10, 0.14});
  c.Disc(x, y, u * 0.72, {0.25, 0.95, 1.0}, 1.0, u * 0.62);
  for (int i = 0; i < 5; ++i) {
    const double a = -PI / 2 + i * 2 * PI / 5;
    const double ex = x + std::cos(a) * u * 0.64, ey = y + std::sin(a) * u * 0.64;
    c.Fill([=](double px, double py) {
      const double dx = ex - x, dy = ey - y, len2 = dx * dx + dy * dy;
      const double t = std::clamp(((px - x) * dx + (py - y) * dy) / len2, 0.0, 1.0);
      const double qx = x + dx * t - px, qy = y + dy * t - py;
      return qx * qx + qy * qy <= u * u * 0.008;
    }, Rgb{0.85, 0.9, 1.0}, x - u, y - u, x + u, y + u);
  }
  c.Disc(x, y, u * 0.2, {1.0, 0.3, 0.75});
  c.Disc(x, y, u * 0.08, {0.10, 0.10, 0.14});
}

// Tide Pool Tycoon (the sponsored native ad): a starfish on the sand of a tide pool.
void DrawTidePool(Canvas& c) {
  const double w = c.width(), h = c.height();
  const Rgb water{0.16, 0.62, 0.70}, sand{0.96, 0.84, 0.60};
  c.Paint([&](double px, double py) {
    const double shore = h * 0.34 + std::sin(px / w * 2 * PI * 3) * h * 0.03;
    if (py < shore) return Mix(Rgb{0.35, 0.80, 0.85}, water, py / shore);
    return Mix(sand, Rgb{0.90, 0.74, 0.50}, (py - shore) / (h - shore));
  });
  Speckle(c, 160, 0.6, 1.8, {0.75, 0.58, 0.38}, 0.4, 0.9, 0x71DE);
  // Pebbles and shells.
  for (int i = 0; i < 9; ++i) {
    const double px = w * Hash01(i, 5, 0x5E11), py = h * (0.5 + 0.45 * Hash01(i, 6, 0x5E11)), r = h * (0.012 + 0.018 * Hash01(i, 7, 0x5E11));
    c.Disc(px, py, r, Mix(Rgb{0.7, 0.66, 0.62}, Rgb{0.98, 0.95, 0.9}, Hash01(i, 8, 0x5E11)));
  }
  const double x = c.cx(), y = c.cy() + c.unit() * 0.1, u = c.unit();
  // The starfish: five rounded arms, lighter dots along them.
  auto star = [=](double px, double py, double scale) {
    const double dx = px - x, dy = py - y;
    const double r = std::hypot(dx, dy) / (u * scale), a = std::atan2(dy, dx) + PI / 2;
    const double arm = 0.5 + 0.5 * std::cos(5 * a);
    return r <= 0.42 + 0.72 * std::pow(arm, 1.6);
  };
  c.Fill([=](double px, double py) { return star(px + u * 0.06, py - u * 0.08, 1.0); }, Rgb{0.35, 0.22, 0.10}, x - u * 1.3, y - u * 1.3,
         x + u * 1.3, y + u * 1.3, 0.35);
  c.Fill([=](double px, double py) { return star(px, py, 1.0); },
         [=](double px, double py) { return Mix(Rgb{1.0, 0.48, 0.30}, Rgb{0.88, 0.25, 0.25}, std::clamp(std::hypot(px - x, py - y) / (u * 1.1), 0.0, 1.0)); },
         x - u * 1.3, y - u * 1.3, x + u * 1.3, y + u * 1.3);
  for (int arm = 0; arm < 5; ++arm) {
    const double a = -PI / 2 + arm * 2 * PI / 5;
    for (int k = 1; k <= 3; ++k) c.Disc(x + std::cos(a) * u * 0.25 * k, y + std::sin(a) * u * 0.25 * k, u * 0.05, {1.0, 0.82, 0.62});
  }
  c.Disc(x, y, u * 0.09, {1.0, 0.82, 0.62});
}

// --- The name ------------------------------------------------------------------------------

// Sets `text` centred on x with its baseline at y (pixels from the top), at most `maxWidth`
// wide, blending the glyphs' coverage in `colour`.
void DrawText(Canvas& c, engine::Font& font, const std::string& text, double size, double x, double y, double maxWidth, Rgb colour,
              double alpha) {
  const float width = font.Width(text, static_cast<float>(size));
  if (width > maxWidth) size *= maxWidth / width;
  const int pixels = std::max(1, static_cast<int>(std::lround(size)));
  font.Prepare(text, pixels);  // every glyph in the atlas first: a page that grows moves the others
  double pen = x - font.Width(text, static_cast<float>(pixels)) * 0.5;
  char32_t previous = 0;
  for (char ch : text) {
    const auto cp = static_cast<char32_t>(static_cast<unsigned char>(ch));  // names are ASCII
    if (previous != 0) pen += font.Kerning(previous, cp, static_cast<float>(pixels));
    const engine::AtlasGlyph glyph = font.Glyph(cp, pixels);
    if (glyph.slot.HasPixels()) {
      const auto& page = font.Atlas(pixels).Pages()[glyph.slot.page];
      const int left = static_cast<int>(std::lround(pen)) + glyph.left, top = static_cast<int>(std::lround(y)) - glyph.top;
      for (int row = 0; row < glyph.slot.height; ++row) {
        for (int col = 0; col < glyph.slot.width; ++col) {
          const int px = left + col, py = top + row;
          if (px < 0 || py < 0 || px >= c.width() || py >= c.height()) continue;
          // The page keeps its row 0 at the bottom: the bitmap's top row is the slot's highest.
          const int coverage = page->GetPixel32(glyph.slot.x + col, glyph.slot.y + glyph.slot.height - 1 - row).a;
          if (coverage > 0) c.Blend(px, py, colour, alpha * coverage / 255.0);
        }
      }
    }
    pen += glyph.advance;
    previous = cp;
  }
}

void DrawName(Canvas& c, const Recipe& r, engine::Font& font) {
  const Box& crop = c.crop();
  const double size = crop.h * 0.155, x = crop.x + crop.w * 0.5, y = crop.y + crop.h * 0.89, maxWidth = crop.w * 0.9;
  const double shadow = std::max(1.0, size * 0.06);
  DrawText(c, font, r.name, size, x + shadow, y + shadow, maxWidth, r.shadowColour, 0.55);
  DrawText(c, font, r.name, size, x, y, maxWidth, r.nameColour, 1.0);
}

// The 1 x 1 transparent GIF a beacon answers with: header, a screen of one pixel with a
// two-colour table, the transparency extension, and one LZW-coded pixel of colour 0.
const std::vector<uint8_t>& BeaconPixel() {
  static const std::vector<uint8_t> gif = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,   // header, 1 x 1, a global table of 2 colours
      0, 0, 0, 0xFF, 0xFF, 0xFF,                              // the table: black, white
      0x21, 0xF9, 4, 1, 0, 0, 0, 0,                           // colour 0 is transparent
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                        // the image: at 0, 0, 1 x 1
      2, 2, 0x44, 0x01, 0,                                    // LZW: clear, 0, end
      0x3B};                                                  // trailer
  return gif;
}

}  // namespace

Box TileCrop(int width, int height) {
  const double aspect = static_cast<double>(width) / height;
  if (aspect > 1.5) {
    const int w = static_cast<int>(height * 1.5);
    return {(width - w) / 2, 0, w, height};
  }
  if (aspect < 1.5) {
    const int h = static_cast<int>(width / 1.5);
    return {0, (height - h) / 2, width, h};
  }
  return {0, 0, width, height};
}

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"cp/img/sky-glider.png", "promotion tile of Sky Glider: a paper plane in a sunset sky (2:1, cropped at the sides)", 512, 256,
       "Sky Glider", DrawSkyGlider, {1, 1, 1}, {0.25, 0.2, 0.35}},
      {"cp/img/lava-caves.png", "promotion tile of Lava Caves VR: a volcano in a red cave (square, cropped top and bottom)", 256, 256,
       "Lava Caves VR", DrawLavaCaves, {1.0, 0.93, 0.8}, {0, 0, 0}},
      {"cp/img/orbit-drift.png", "promotion tile of Orbit Drift: a ringed planet among stars (3:2, shown whole)", 384, 256,
       "Orbit Drift", DrawOrbitDrift, {1, 1, 1}, {0.05, 0, 0.15}},
      {"cp/img/coral-quest.png", "promotion tile of Coral Quest (a partner's app): a striped fish over coral (2:1)", 512, 256,
       "Coral Quest", DrawCoralQuest, {1, 1, 1}, {0, 0.1, 0.2}},
      {"cp/img/night-kart.png", "promotion tile of Night Kart: a neon wheel over a road grid (2:1)", 512, 256, "Night Kart",
       DrawNightKart, {0.75, 1.0, 1.0}, {0.3, 0, 0.3}},
      {"native/img/tide-pool-tycoon.png", "banner of the sponsored native ad, Tide Pool Tycoon: a starfish on sand (600 x 300)", 600, 300,
       "Tide Pool Tycoon", DrawTidePool, {0.35, 0.16, 0.08}, {1, 0.95, 0.85}},
      {"native/beacon/impression-1.gif", "impression beacon of the native ad (a 1 x 1 transparent GIF)", 1, 1, "", nullptr},
      {"native/beacon/impression-2.gif", "second impression beacon of the native ad", 1, 1, "", nullptr},
      {"native/beacon/click-1.gif", "click beacon of the native ad", 1, 1, "", nullptr},
  };
  return recipes;
}

const Recipe* FindRecipe(const std::string& file) {
  for (const Recipe& r : Recipes())
    if (r.file == file) return &r;
  return nullptr;
}

std::vector<uint8_t> Render(const Recipe& recipe, bool withName) {
  if (recipe.draw == nullptr) return {};
  static std::shared_ptr<engine::Font> font = engine::Font::LoadFromFile(NAME_FONT_PATH);
  withName = withName && !recipe.name.empty();
  if (withName && font == nullptr) return {};
  Canvas canvas(recipe.width, recipe.height);
  recipe.draw(canvas);
  if (withName) DrawName(canvas, recipe, *font);
  return canvas.Bytes();
}

std::vector<uint8_t> Encode(const Recipe& recipe) {
  if (recipe.draw == nullptr) return BeaconPixel();
  const std::vector<uint8_t> rgb = Render(recipe);
  if (rgb.empty()) return {};
  std::vector<uint8_t> png;
  stbi_write_png_compression_level = 9;  // the files are checked in: small beats quick
  const int ok = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, recipe.width, recipe.height, 3, rgb.data(), recipe.width * 3);
  if (ok == 0) return {};
  return png;
}

}  // namespace tilegen
