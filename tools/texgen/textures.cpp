#include "tools/texgen/textures.h"

#include <algorithm>
#include <cmath>

#include "tools/texgen/noise.h"

namespace engine::texgen {
namespace {

constexpr double PI = 3.14159265358979323846;

Rgb Blend(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// --- Panoramas -------------------------------------------------------------------------
// Equirectangular: column x is the longitude (a full turn over the width), row y the
// latitude from straight up (row 0) to straight down. Everything is placed by the viewing
// direction or by longitude through a circle, so the left and right edges meet and the
// poles do not pinch.

struct View {
  double lon = 0, lat = 0;  // radians; lat = +pi/2 is straight up
  double x = 0, y = 0, z = 0;  // unit direction, y up
};

View ViewAt(const TextureRecipe& r, int px, int py) {
  View v;
  v.lon = 2.0 * PI * (px + 0.5) / r.width;
  v.lat = PI * (0.5 - (py + 0.5) / r.height);
  v.x = std::cos(v.lat) * std::sin(v.lon);
  v.y = std::sin(v.lat);
  v.z = std::cos(v.lat) * std::cos(v.lon);
  return v;
}

// Noise that only follows longitude, repeating once round: value noise on a circle.
double AroundNoise(double lon, double turns, int octaves, uint32_t seed, double layer = 0) {
  return Fbm3(turns * std::cos(lon), turns * std::sin(lon), layer, octaves, seed);
}

struct Water {
  Rgb up, horizon, down, sun;
};

// Open water lit from above: bright under the surface, fading to the deep below; a glow and
// the rippled surface straight up.
Rgb WaterColour(const Water& w, const View& v, uint32_t seed) {
  const double s = v.y;
  Rgb c = s >= 0 ? Blend(w.horizon, w.up, std::pow(s, 0.8)) : Blend(w.horizon, w.down, std::pow(-s, 0.6));
  // Ripples of the surface seen from below, in a disc around the zenith.
  if (s > 0.55) {
    const double px = v.x / s * 3.0, pz = v.z / s * 3.0;
    const double ripple = Fbm3(px, pz, 0.5, 3, seed + 7);
    c = Blend(c, w.sun, 0.35 * SmoothStep(0.55, 0.95, s) * SmoothStep(0.45, 0.75, ripple));
  }
  c = Add(c, Scale(w.sun, 0.3 * std::pow(std::max(s, 0.0), 40.0)));
  return c;
}

// Shafts of light from the surface: streaks of longitude, strongest above the horizon.
double LightShafts(const View& v, uint32_t seed, double turns) {
  const double lon = v.lon + 0.15 * std::sin(v.lat * 2.0);  // a slight lean keeps them from looking combed
  const double n = AroundNoise(lon, turns, 3, seed);
  const double streak = SmoothStep(0.52, 0.8, n);
  const double fade = SmoothStep(-0.45, 0.15, v.y) * (1.0 - SmoothStep(0.75, 0.98, v.y));
  return streak * fade;
}

// Floating specks (marine snow), one chance per cell of a grid over directions.
double Specks(const View& v, uint32_t seed, double density) {
  const double k = 60.0;
  const double gx = v.x * k, gy = v.y * k, gz = v.z * k;
  const auto cx = static_cast<int32_t>(std::floor(gx)), cy = static_cast<int32_t>(std::floor(gy)),
             cz = static_cast<int32_t>(std::floor(gz));
  if (Hash01(cx, cy, cz, seed) > density) return 0;
  const double ox = cx + 0.3 + 0.4 * Hash01(cx, cy, cz, seed + 1), oy = cy + 0.3 + 0.4 * Hash01(cx, cy, cz, seed + 2),
               oz = cz + 0.3 + 0.4 * Hash01(cx, cy, cz, seed + 3);
  const double d = std::sqrt((gx - ox) * (gx - ox) + (gy - oy) * (gy - oy) + (gz - oz) * (gz - oz));
  return 1.0 - SmoothStep(0.04, 0.12, d);
}

// Dark fish shapes (an oval body and a forked tail) gathered in loose schools in mid water;
// 0..1 coverage at the view. Schools sit at random longitudes between the given latitudes.
double FishSilhouettes(const View& v, uint32_t seed, int schools, double latLow, double latHigh) {
  constexpr int PER_SCHOOL = 9;
  double cover = 0;
  for (int s = 0; s < schools; ++s) {
    const double schoolLon = 2.0 * PI * Hash01(s, 0, 0, seed);
    const double schoolLat = Mix(latLow, latHigh, Hash01(s, 1, 0, seed)) * PI / 180.0;
    if (std::fabs(v.lat - schoolLat) > 0.2 || std::fabs(std::remainder(v.lon - schoolLon, 2.0 * PI)) > 0.35) continue;
    const double facing = Hash01(s, 2, 0, seed) < 0.5 ? -1.0 : 1.0;
    for (int f = 0; f < PER_SCHOOL; ++f) {
      const double lon = schoolLon + 0.25 * (Hash01(s, f, 3, seed) - 0.5);
      const double lat = schoolLat + 0.12 * (Hash01(s, f, 4, seed) - 0.5);
      const double length = 0.016 + 0.012 * Hash01(s, f, 5, seed);  // radians of the body
      const double dx = facing * std::remainder(v.lon - lon, 2.0 * PI) * std::cos(lat) / length;
      const double dy = (v.lat - lat) / length;
      if (std::fabs(dx) > 2.0 || std::fabs(dy) > 1.0) continue;
      const double body = dx * dx + (dy * dy) / 0.16;                 // ellipse, 1 on its edge
      const bool tail = dx < -0.9 && dx > -1.5 && std::fabs(dy) < 0.9 * (-0.9 - dx) + 0.05;
      cover = std::max(cover, tail ? 1.0 : 1.0 - SmoothStep(0.8, 1.0, body));
    }
  }
  return cover;
}

// The open-water part both panoramas share: lit water, shafts and the odd school of fish.
struct OpenWater {
  Water water;
  Rgb shaftTint;
  double shaftStrength = 0.3, shaftTurns = 5;
  int fishSchools = 0;
  double fishLow = 0, fishHigh = 0;  // latitudes in degrees
};

Rgb OpenWaterAt(const OpenWater& o, const View& v, uint32_t seed) {
  Rgb c = WaterColour(o.water, v, seed);
  c = Add(c, Scale(o.shaftTint, o.shaftStrength * LightShafts(v, seed + 11, o.shaftTurns)));
  return Blend(c, Scale(c, 0.38), 0.88 * FishSilhouettes(v, seed + 61, o.fishSchools, o.fishLow, o.fishHigh));
}

// Noise over directions at `scale` cells per radius.
double AlongView(const View& v, double scale, int octaves, uint32_t seed) {
  return Fbm3(v.x * scale, v.y * scale, v.z * scale, octaves, seed);
}

// Reef: warm-blue shallow water, shafts, and two ridges of coral heads along the horizon,
// the far one hazed by the water, the near one dark, with a few tall fans.
Rgb ReefPanorama(const TextureRecipe& r, int px, int py) {
  const View v = ViewAt(r, px, py);
  const Water water{FromBytes(100, 200, 228), FromBytes(22, 118, 170), FromBytes(4, 28, 58), FromBytes(235, 250, 255)};
  Rgb c = OpenWaterAt({water, FromBytes(150, 225, 240), 0.32, 5.0, 6, 3.0, 30.0}, v, r.seed);
  const double latDeg = v.lat * 180.0 / PI;
  // Far ridge: low rolling coral, hazy.
  const double far = -6.0 + 10.0 * AroundNoise(v.lon, 4.0, 5, r.seed + 21);
  if (latDeg < far) {
    const double tex = AlongView(v, 20, 3, r.seed + 22);
    c = Blend(c, Scale(FromBytes(16, 62, 98), 0.8 + 0.4 * tex), 0.7);
  }
  // Near ridge: bumpier (coral heads), darker, with sea fans standing up out of it.
  const double bumps = AroundNoise(v.lon, 9.0, 4, r.seed + 31);
  double nearTop = -16.0 + 16.0 * AroundNoise(v.lon, 3.0, 3, r.seed + 32) + 9.0 * SmoothStep(0.5, 0.9, bumps);
  const double fan = AroundNoise(v.lon, 24.0, 2, r.seed + 33);
  if (fan > 0.66) nearTop += 12.0 * SmoothStep(0.66, 0.76, fan) * (0.6 + 0.4 * AlongView(v, 80, 2, r.seed + 34));
  if (latDeg < nearTop) {
    const double tex = AlongView(v, 40, 4, r.seed + 35);
    const double rim = 1.0 - SmoothStep(0.0, 3.0, nearTop - latDeg);  // lit edge along the top
    Rgb rock = Blend(FromBytes(6, 26, 44), FromBytes(40, 70, 88), tex * 0.7);
    rock = Add(rock, Scale(FromBytes(60, 110, 120), 0.35 * rim));
    // Further down the reef drops away into the dark.
    rock = Blend(rock, water.down, 0.8 * SmoothStep(-25.0, -75.0, latDeg));
    c = Blend(c, rock, 0.92);
  }
  c = Add(c, Scale(FromBytes(200, 235, 245), 0.5 * Specks(v, r.seed + 41, 0.04)));
  return c;
}

// Kelp forest: green water, tall swaying strands rising from the floor towards the light,
// near ones dark and wide, far ones faint in the haze.
Rgb KelpPanorama(const TextureRecipe& r, int px, int py) {
  const View v = ViewAt(r, px, py);
  const Water water{FromBytes(130, 208, 160), FromBytes(30, 110, 95), FromBytes(5, 30, 32), FromBytes(240, 255, 220)};
  Rgb c = OpenWaterAt({water, FromBytes(190, 240, 180), 0.28, 7.0, 3, 5.0, 40.0}, v, r.seed);
  const double latDeg = v.lat * 180.0 / PI;
  // Sea floor: a dim, mottled band below the horizon.
  const double floorTop = -12.0 + 5.0 * AroundNoise(v.lon, 5.0, 4, r.seed + 21);
  if (latDeg < floorTop) {
    const double tex = AlongView(v, 30, 4, r.seed + 22);
    c = Blend(c, Blend(FromBytes(18, 42, 36), FromBytes(60, 80, 60), tex), 0.75);
  }
  // Strands, far layer first so the near ones cover it.
  constexpr int STRANDS = 56;
  for (int i = 0; i < STRANDS; ++i) {
    const double depth = Hash01(i, 0, 0, r.seed + 51);  // 0 near .. 1 far
    const double lon0 = 2.0 * PI * Hash01(i, 1, 0, r.seed + 51);
    const double top = 20.0 + 60.0 * Hash01(i, 2, 0, r.seed + 51) * (1.0 - 0.5 * depth);
    const double width = (0.5 + 1.6 * (1.0 - depth)) * PI / 180.0;
    if (latDeg > top) continue;
    constexpr double MAX_SWAY = 0.05;
    if (std::fabs(std::remainder(v.lon - lon0, 2.0 * PI)) > 1.3 * width + MAX_SWAY) continue;  // cheap early out
    // Sway grows with height; the fronds taper towards the top.
    const double rise = Clamp01((latDeg + 30.0) / (top + 30.0));
    const double sway = MAX_SWAY * rise * std::sin(v.lat * 5.0 + 6.0 * Hash01(i, 3, 0, r.seed + 51));
    const double d = std::remainder(v.lon - lon0 - sway, 2.0 * PI);
    if (std::fabs(d) > 1.3 * width) continue;  // far from this strand: skip its noise
    const double leafy = 0.7 + 0.6 * Fbm3(v.x * 50, v.y * 50, v.z * 50 + i, 2, r.seed + 52);
    const double half = width * (1.0 - 0.6 * rise) * leafy;
    const double edge = 1.0 - SmoothStep(half * 0.7, half, std::fabs(d));
    if (edge <= 0) continue;
    // Faded at the top, and below where they would crowd into the point straight down.
    const double topFade = (1.0 - SmoothStep(top - 6.0, top, latDeg)) * SmoothStep(-85.0, -50.0, latDeg);
    const Rgb kelp = Blend(FromBytes(14, 40, 18), FromBytes(70, 90, 40), 0.3 * rise + 0.2 * leafy);
    c = Blend(c, Blend(kelp, c, 0.75 * depth), edge * topFade * 0.95);
  }
  c = Add(c, Scale(FromBytes(210, 240, 210), 0.45 * Specks(v, r.seed + 41, 0.05)));
  return c;
}

// Glowing points (distant bioluminescent life), one chance per cell of a grid over
// directions; a bright core with a soft halo, `radius` in cell units. 0..1.
double GlowDots(const View& v, uint32_t seed, double cellsPerRadian, double density, double radius, double* tint) {
  const double gx = v.x * cellsPerRadian, gy = v.y * cellsPerRadian, gz = v.z * cellsPerRadian;
  const auto cx = static_cast<int32_t>(std::floor(gx)), cy = static_cast<int32_t>(std::floor(gy)),
             cz = static_cast<int32_t>(std::floor(gz));
  double best = 0;
  // The point of a cell can shine into its neighbours: look at the cells around.
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t ix = cx + dx, iy = cy + dy, iz = cz + dz;
        if (Hash01(ix, iy, iz, seed) > density) continue;
        const double ox = ix + 0.25 + 0.5 * Hash01(ix, iy, iz, seed + 1);
        const double oy = iy + 0.25 + 0.5 * Hash01(ix, iy, iz, seed + 2);
        const double oz = iz + 0.25 + 0.5 * Hash01(ix, iy, iz, seed + 3);
        const double d2 = (gx - ox) * (gx - ox) + (gy - oy) * (gy - oy) + (gz - oz) * (gz - oz);
        const double size = radius * (0.5 + Hash01(ix, iy, iz, seed + 4));
        const double glow = (0.75 * std::exp(-d2 / (0.12 * size * size)) + 0.25 * std::exp(-d2 / (size * size))) *
                            (0.35 + 0.65 * Hash01(ix, iy, iz, seed + 5));
        if (glow > best) {
          best = glow;
          if (tint) *tint = Hash01(ix, iy, iz, seed + 6);
        }
      }
  return best;
}

// A faint jellyfish far off: a glowing dome with a brighter rim and a few trailing threads
// below it; `lon`, `lat` its top, `size` the bell's width in radians. 0..1 glow.
double DistantJelly(const View& v, double lon, double lat, double size) {
  const double dx = std::remainder(v.lon - lon, 2.0 * PI) * std::cos(lat) / size;
  const double dy = (v.lat - lat) / size;
  if (std::fabs(dx) > 1.6 || dy > 1.0 || dy < -4.5) return 0;
  double glow = 0;
  // Bell: the upper half of an ellipse, its rim glowing most.
  const double e = dx * dx + (dy + 0.55) * (dy + 0.55) / 0.35;
  if (dy > -0.6) glow = std::max(glow, (1.0 - SmoothStep(0.7, 1.15, e)) * (0.45 + 0.55 * SmoothStep(0.2, 0.95, e)));
  // Threads: thin wavy lines hanging from the rim, fading with length.
  for (int k = 0; k < 4; ++k) {
    const double x0 = -0.6 + 0.4 * k + 0.12 * std::sin(dy * 2.3 + k);
    const double t = std::exp(-(dx - x0) * (dx - x0) / 0.006);
    if (dy < -0.6) glow = std::max(glow, 0.6 * t * SmoothStep(-4.5, -0.8, dy));
  }
  return glow;
}

// The deep: nearly black water under a faint glow from the far surface, the last light
// shafts dying out above, and life that makes its own light: drifting specks of plankton
// and jellyfish far off.
Rgb DeepPanorama(const TextureRecipe& r, int px, int py) {
  const View v = ViewAt(r, px, py);
  const double s = v.y;
  // The horizon is the colour of the water's fog, so the sea bed's far edge melts into it.
  const Rgb up = FromBytes(12, 34, 70), horizon = FromBytes(2, 8, 18), down = FromBytes(0, 2, 6);
  Rgb c = s >= 0 ? Blend(horizon, up, std::pow(s, 1.6)) : Blend(horizon, down, std::pow(-s, 0.5));
  // The far surface: a dim patch of light straight up.
  c = Add(c, Scale(FromBytes(40, 90, 140), 0.5 * std::pow(std::max(s, 0.0), 12.0)));
  // The last shafts: faint streaks from above that are gone long before the horizon.
  const double shafts = SmoothStep(0.52, 0.82, AroundNoise(v.lon + 0.1 * std::sin(v.lat * 3.0), 6.0, 3, r.seed + 11));
  const double shaftFade = SmoothStep(0.2, 0.7, s) * (1.0 - SmoothStep(0.85, 0.99, s));
  c = Add(c, Scale(FromBytes(50, 100, 150), 0.22 * shafts * shaftFade));
  // Glows fade out near the point straight up (the poles stay calm) and below the horizon,
  // where the sea bed hides the water.
  const double calm = (1.0 - SmoothStep(0.9, 0.98, s)) * SmoothStep(-0.12, 0.02, s);
  // Plankton: many faint specks everywhere, a few brighter ones; cyan to green to blue.
  double tint = 0;
  const double plankton = GlowDots(v, r.seed + 41, 34.0, 0.22, 0.22, &tint);
  const Rgb planktonColour = Blend(FromBytes(60, 220, 255), FromBytes(90, 255, 170), tint);
  c = Add(c, Scale(planktonColour, 0.55 * plankton * calm));
  const double bright = GlowDots(v, r.seed + 43, 12.0, 0.10, 0.3, &tint);
  c = Add(c, Scale(Blend(FromBytes(120, 200, 255), FromBytes(140, 120, 255), tint), 0.8 * bright * calm));
  // Far jellyfish, faint and blurred by the water, at fixed places round the view.
  struct Far {
    double lonDeg, latDeg, sizeDeg;
    Rgb colour;
  };
  const Far jellies[] = {{35, 14, 3.0, FromBytes(90, 160, 255)},  {105, 28, 2.2, FromBytes(180, 110, 255)},
                         {160, -6, 2.6, FromBytes(70, 230, 220)}, {230, 20, 3.4, FromBytes(150, 120, 255)},
                         {290, 4, 2.0, FromBytes(80, 200, 255)},  {330, 36, 2.4, FromBytes(110, 240, 200)}};
  constexpr double DEG = PI / 180.0;
  for (const Far& j : jellies)
    c = Add(c, Scale(j.colour, 0.45 * DistantJelly(v, j.lonDeg * DEG, j.latDeg * DEG, j.sizeDeg * DEG)));
  return c;
}

// Ship wreck: murky green water over a flat sand bed, shafts from a dim surface, low dark
// rocks along the horizon and, far off, the hazy shape of another wreck lying on its side.
Rgb WreckPanorama(const TextureRecipe& r, int px, int py) {
  const View v = ViewAt(r, px, py);
  const Water water{FromBytes(96, 150, 132), FromBytes(30, 74, 72), FromBytes(12, 32, 32), FromBytes(210, 235, 200)};
  Rgb c = OpenWaterAt({water, FromBytes(150, 200, 170), 0.16, 6.0, 0, 0, 0}, v, r.seed);
  const double latDeg = v.lat * 180.0 / PI;
  // Silt hangs low over the bed: the water thickens towards the horizon.
  c = Blend(c, water.horizon, 0.5 * (1.0 - SmoothStep(0.0, 14.0, std::fabs(latDeg))));
  // Far wreck: a long low hull listing to one side, a snapped mast standing from it, hazy
  // and soft-edged (each part's cover fades over a fraction of a degree).
  {
    const double lon0 = 60.0 * PI / 180.0;  // behind the viewer, to the left
    const double dx = std::remainder(v.lon - lon0, 2.0 * PI) * 180.0 / PI;  // degrees along the horizon
    if (std::fabs(dx) < 20.0 && latDeg > -3.0 && latDeg < 17.0) {
      const double t = dx / 16.0;  // -1 stern .. 1 bow
      const double deck = 4.0 * std::sqrt(std::max(0.0, 1.0 - std::pow(std::min(std::fabs(t), 1.0), 3.0))) + 1.1 * t;
      const double hull = SmoothStep(-0.3, 0.3, deck - latDeg) * (1.0 - SmoothStep(0.96, 1.02, std::fabs(t)));
      const double mastX = -0.25 * 16.0 + (latDeg - 3.0) * 0.35;
      const double mast = (1.0 - SmoothStep(0.25, 0.6, std::fabs(dx - mastX))) *
                          (1.0 - SmoothStep(14.5, 15.2, latDeg)) * SmoothStep(2.0, 3.0, latDeg);
      const double spar = (1.0 - SmoothStep(0.2, 0.45, std::fabs(latDeg - 11.0))) *
                          (1.0 - SmoothStep(3.2, 3.7, std::fabs(dx + 0.25 * 16.0 - (11.0 - 3.0) * 0.35)));
      c = Blend(c, Scale(water.horizon, 0.7), 0.6 * std::max(hull, std::max(mast, spar)));
    }
  }
  // Rocks along the horizon, hazy, rising a little out of the bed.
  const double ridge = -2.0 + 5.0 * SmoothStep(0.45, 0.9, AroundNoise(v.lon, 7.0, 4, r.seed + 21));
  if (latDeg < ridge) c = Blend(c, Scale(water.horizon, 0.7 + 0.2 * AlongView(v, 12, 2, r.seed + 22)), 0.7);
  // The sand bed below the horizon, lit from above, fading into the silt far off.
  // Smooth: the scene's own sand floor covers all of it but a sliver by the horizon.
  if (latDeg < -1.0) {
    const Rgb sand = Blend(FromBytes(70, 92, 74), FromBytes(104, 120, 92), SmoothStep(-1.0, -30.0, latDeg));
    c = Blend(c, sand, SmoothStep(-1.0, -25.0, latDeg) * (1.0 - 0.85 * SmoothStep(-30.0, -88.0, latDeg)));
  }
  return c;
}

// --- Tiles ------------------------------------------------------------------------------
// Every feature repeats over the tile: lattices wrap and coordinates are in whole periods.

double TileU(const TextureRecipe& r, int x) { return (x + 0.5) / r.width; }
double TileV(const TextureRecipe& r, int y) { return (y + 0.5) / r.height; }

// Night sky tile: deep blue with a faint haze and scattered stars of a few sizes, one chance
// per cell of a grid that wraps round the tile.
Rgb StarsBackground(const TextureRecipe& r, int x, int y) {
  const double u = TileU(r, x), v = TileV(r, y);
  const double haze = TiledFbm(u * 4, v * 4, 4, 4, r.seed);
  Rgb c = Blend(FromBytes(2, 4, 14), FromBytes(16, 20, 48), SmoothStep(0.35, 0.8, haze));
  constexpr int CELLS = 24;
  const double gx = u * CELLS, gy = v * CELLS;
  const auto ix = static_cast<int32_t>(std::floor(gx)), iy = static_cast<int32_t>(std::floor(gy));
  double light = 0;
  Rgb tint{1, 1, 1};
  for (int32_t cy = iy - 1; cy <= iy + 1; ++cy) {
    for (int32_t cx = ix - 1; cx <= ix + 1; ++cx) {
      const int32_t wx = (cx + CELLS) % CELLS, wy = (cy + CELLS) % CELLS;
      const double chance = Hash01(wx, wy, 0, r.seed + 1);
      if (chance > 0.7) continue;
      const double sx = cx + Hash01(wx, wy, 1, r.seed + 1), sy = cy + Hash01(wx, wy, 2, r.seed + 1);
      const double size = chance < 0.05 ? 0.09 : chance < 0.25 ? 0.05 : 0.03;  // cell units
      const double d = std::hypot(gx - sx, gy - sy);
      const double s = std::exp(-(d * d) / (size * size)) * (0.5 + 0.5 * Hash01(wx, wy, 3, r.seed + 1));
      if (s > light) {
        light = s;
        const double warm = Hash01(wx, wy, 4, r.seed + 1);
        tint = Blend(FromBytes(170, 200, 255), FromBytes(255, 235, 200), warm);
      }
    }
  }
  return Add(c, Scale(tint, light));
}

// Caustics: the bright web where light focused by surface waves lands, as the thin edges
// between tiling cells; two webs at different scales. Grey, meant to be added and scrolled.
Rgb Caustics(const TextureRecipe& r, int x, int y) {
  const double u = TileU(r, x), v = TileV(r, y);
  double light = 0;
  const int periods[] = {6, 11};
  const double weights[] = {0.75, 0.45};
  for (int k = 0; k < 2; ++k) {
    // A tiled warp bends the cell edges into curves.
    const double wx = TiledFbm(u * 4, v * 4, 4, 3, r.seed + 10 + k) - 0.5;
    const double wy = TiledFbm(u * 4 + 17.0, v * 4, 4, 3, r.seed + 20 + k) - 0.5;
    const double p = periods[k];
    const CellDistances d = TiledCells(u * p + 0.8 * wx, v * p + 0.8 * wy, periods[k], r.seed + 30 + k);
    light += weights[k] * std::pow(1.0 - SmoothStep(0.0, 0.22, d.second - d.nearest), 2.5);
  }
  light = Clamp01(light);
  return {light, light, light};
}

// Sand: pale sand with soft wave ripples (a whole number of them across the tile, bent by
// tiled noise), darker troughs and a fine grain.
Rgb Sand(const TextureRecipe& r, int x, int y) {
  const double u = TileU(r, x), v = TileV(r, y);
  const double bend = TiledFbm(u * 3, v * 3, 3, 3, r.seed) - 0.5;
  const double ripple = 0.5 + 0.5 * std::sin(2.0 * PI * (7.0 * v + 1.0 * u + 1.2 * bend));
  const double patches = TiledFbm(u * 5, v * 5, 5, 4, r.seed + 1);
  const double grain = Hash01(x % r.width, y % r.height, 0, r.seed + 2);
  Rgb c = Blend(FromBytes(168, 148, 106), FromBytes(222, 204, 160), 0.55 * patches + 0.45 * std::pow(ripple, 1.5));
  return Scale(c, 0.94 + 0.08 * grain);
}

// Planks: weathered boards running along v, four across the tile, each its own shade, with
// dark seams between them, butt joints staggered from board to board, a grain along the
// board and patches of growth. Light and neutral, meant to be tinted by a material.
Rgb Planks(const TextureRecipe& r, int x, int y) {
  const double u = TileU(r, x), v = TileV(r, y);
  constexpr int BOARDS = 4;
  const double across = u * BOARDS;
  const int board = static_cast<int>(std::floor(across));
  const double inBoard = across - board;
  // Two joints per board per tile, shifted by the board so neighbours do not line up.
  const double along = v * 2.0 + 0.37 * board;
  const double inLength = along - std::floor(along);
  const double seam = std::max(1.0 - SmoothStep(0.0, 0.06, inBoard), SmoothStep(0.94, 1.0, inBoard));
  const double joint = 1.0 - SmoothStep(0.0, 0.025, std::min(inLength, 1.0 - inLength));
  const int piece = board * 2 + static_cast<int>(std::floor(along)) % 2;
  const double shade = 0.82 + 0.22 * Hash01(piece, 0, 0, r.seed);
  // Grain: fine lines along the boards (a whole number across the tile), bent by tiled noise.
  const double grain = 0.5 + 0.5 * std::sin(2.0 * PI * (u * 24.0 + 0.6 * TiledFbm(u * 4, v * 4, 4, 3, r.seed + 1)));
  const double growth = SmoothStep(0.55, 0.75, TiledFbm(u * 3, v * 3, 3, 4, r.seed + 2));
  Rgb c = Scale(FromBytes(190, 176, 150), shade * (0.93 + 0.1 * grain));
  c = Blend(c, FromBytes(120, 150, 110), 0.45 * growth);
  return Scale(c, 1.0 - 0.55 * std::max(seam, joint));
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0)); }

}  // namespace

const std::vector<TextureRecipe>& Recipes() {
  static const std::vector<TextureRecipe> recipes = {
      {"reef-panorama.png", "360-degree coral reef backdrop (equirectangular)", 2048, 1024, 0x5EEFu, true, false,
       &ReefPanorama},
      {"kelp-panorama.png", "360-degree kelp forest backdrop (equirectangular)", 2048, 1024, 0x6E1Fu, true, false,
       &KelpPanorama},
      {"deep-panorama.png", "360-degree deep-sea backdrop: near-black water and glowing life (equirectangular)", 1024, 512,
       0xD33Fu, true, false, &DeepPanorama},
      {"wreck-panorama.png", "360-degree ship-wreck backdrop: murky water over a sand bed (equirectangular)", 1024, 512,
       0x3EC4u, true, false, &WreckPanorama},
      {"stars-background.png", "star tile for the 360-degree backdrop (tiled 9 x 9)", 256, 256, 0x57A25u, true, true,
       &StarsBackground},
      {"caustics.png", "tiling caustics for animated light on the floor", 512, 512, 0xCA05u, true, true, &Caustics},
      {"sand.png", "tiling sea-floor sand", 256, 256, 0x5A2Du, true, true, &Sand},
      {"planks.png", "tiling weathered ship's planks, boards along v (the wreck's hull and deck)", 128, 128, 0x91A4u, true,
       true, &Planks},
  };
  return recipes;
}

const TextureRecipe* FindRecipe(const std::string& file) {
  for (const TextureRecipe& r : Recipes())
    if (r.file == file || r.file == file + ".png") return &r;
  return nullptr;
}

std::vector<uint8_t> RenderRows(const TextureRecipe& recipe, int first, int count) {
  first = std::clamp(first, 0, recipe.height);
  count = std::clamp(count, 0, recipe.height - first);
  std::vector<uint8_t> out(static_cast<size_t>(count) * recipe.width * 3);
  size_t i = 0;
  for (int y = first; y < first + count; ++y) {
    for (int x = 0; x < recipe.width; ++x) {
      const Rgb c = recipe.pixel(recipe, x, y);
      out[i++] = ToByte(c.r);
      out[i++] = ToByte(c.g);
      out[i++] = ToByte(c.b);
    }
  }
  return out;
}

}  // namespace engine::texgen
