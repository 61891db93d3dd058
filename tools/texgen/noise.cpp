/*
 * Derives every noise value from a hash of integer lattice coordinates and a seed, with no stored
 * state, so pixels can be computed in any order. Smooth noise blends the hashes at the corners of
 * a cell, and layered noise averages several such octaves. The tiling variants wrap cell
 * coordinates before hashing, which makes opposite edges draw the same values.
 */
#include "tools/texgen/noise.h"

#include <algorithm>
#include <cmath>

namespace engine::texgen {
namespace {

double Fade(double t) { return t * t * (3.0 - 2.0 * t); }

// Octaves of a noise layer, each twice the frequency and half the weight of the one before,
// normalised back to 0..1. `layer(octave, frequency)` gives one octave.
template <class Layer>
double SumOctaves(int octaves, Layer&& layer) {
  // Dividing by the summed weights keeps the range: three octaves weigh 1 + 0.5 + 0.25 = 1.75. At
  // least one octave is needed, or this is 0 / 0.
  double sum = 0, weight = 1, total = 0, frequency = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * layer(static_cast<uint32_t>(o), frequency);
    total += weight;
    frequency *= 2, weight *= 0.5;
  }
  return sum / total;
}

// The % operator keeps the sign of i, so -1 with period 4 gives -1 and is moved up to 3.
int32_t Wrap(int32_t i, int period) {
  int32_t m = i % period;
  return m < 0 ? m + period : m;
}

}  // namespace

uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  // Mixes each coordinate with its own odd constant, then a murmur-style finaliser.
  uint32_t h = seed ^ 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Hash01(int32_t x, int32_t y, int32_t z, uint32_t seed) { return Hash(x, y, z, seed) / 4294967296.0; }

double ValueNoise3(double x, double y, double z, uint32_t seed) {
  // Floor, unlike a cast, rounds down below zero: -0.3 lies in cell -1 at offset 0.7, so the blend
  // weights stay within 0..1.
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
  const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
  double corners[2][2];
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      corners[dz][dy] = Mix(Hash01(ix, iy + dy, iz + dz, seed), Hash01(ix + 1, iy + dy, iz + dz, seed), tx);
  return Mix(Mix(corners[0][0], corners[0][1], ty), Mix(corners[1][0], corners[1][1], ty), tz);
}

double Fbm3(double x, double y, double z, int octaves, uint32_t seed) {
  // The seed offset gives each octave its own lattice values.
  return SumOctaves(octaves, [&](uint32_t o, double f) { return ValueNoise3(x * f, y * f, z * f, seed + o * 101u); });
}

double TiledNoise(double x, double y, int period, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const double tx = Fade(x - fx), ty = Fade(y - fy);
  auto at = [&](int32_t cx, int32_t cy) { return Hash01(Wrap(cx, period), Wrap(cy, period), 0, seed); };
  return Mix(Mix(at(ix, iy), at(ix + 1, iy), tx), Mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

double TiledFbm(double x, double y, int period, int octaves, uint32_t seed) {
  return SumOctaves(octaves, [&](uint32_t o, double f) {
    // With period 4 the octaves wrap at 4, 8 and 16 cells, which x * f spans exactly as x advances
    // by 4.
    return TiledNoise(x * f, y * f, period * static_cast<int>(f), seed + o * 101u);
  });
}

CellDistances TiledCells(double x, double y, int period, uint32_t seed) {
  const auto ix = static_cast<int32_t>(std::floor(x)), iy = static_cast<int32_t>(std::floor(y));
  CellDistances d{1e9, 1e9};
  // Two cells out: with jittered points the second-nearest can lie beyond the next ring.
  for (int32_t cy = iy - 2; cy <= iy + 2; ++cy) {
    for (int32_t cx = ix - 2; cx <= ix + 2; ++cx) {
      const int32_t wx = Wrap(cx, period), wy = Wrap(cy, period);
      // The jitter comes from the wrapped cell but the position from the unwrapped one. With
      // period 6, cell -1 borrows the jitter of cell 5 yet stays beside cell 0, so distances hold
      // across the seam.
      const double px = cx + 0.1 + 0.8 * Hash01(wx, wy, 1, seed);
      const double py = cy + 0.1 + 0.8 * Hash01(wx, wy, 2, seed);
      const double dist = std::hypot(px - x, py - y);
      if (dist < d.nearest) {
        d.second = d.nearest;
        d.nearest = dist;
      } else if (dist < d.second) {
        d.second = dist;
      }
    }
  }
  return d;
}

double Clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

double SmoothStep(double edge0, double edge1, double x) {
  // The edges must differ, but may descend: from -25 to -75, x = -50 gives t = 0.5.
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace engine::texgen
