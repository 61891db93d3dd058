// Seeded noise for the texture generator: hashes, smooth value noise in 3D (for features
// placed by direction on a sphere, which wrap round by themselves) and value noise that
// repeats over a whole number of cells (for tiles). Plain integer and double arithmetic, so
// the same seed gives the same numbers on every run.
#pragma once
#include <cstdint>

namespace engine::texgen {

/// A well-mixed 32-bit hash of three lattice coordinates and a seed.
[[nodiscard]] uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed);
/// Hash as a number in 0..1.
[[nodiscard]] double Hash01(int32_t x, int32_t y, int32_t z, uint32_t seed);
/// Smooth value noise in 0..1 at (x, y, z); one lattice cell per unit.
[[nodiscard]] double ValueNoise3(double x, double y, double z, uint32_t seed);
/// `octaves` of ValueNoise3, each twice the frequency and half the weight; 0..1.
[[nodiscard]] double Fbm3(double x, double y, double z, int octaves, uint32_t seed);
/// Value noise in 0..1 on the plane that repeats every `period` cells on both axes.
[[nodiscard]] double TiledNoise(double x, double y, int period, uint32_t seed);
/// `octaves` of TiledNoise, the period doubling with the frequency, so the sum still tiles.
[[nodiscard]] double TiledFbm(double x, double y, int period, int octaves, uint32_t seed);
/// Distances to the nearest and second-nearest of one jittered point per cell, the cells
/// repeating every `period` (a tiling Voronoi pattern); in cell units.
struct CellDistances {
  double nearest = 0, second = 0;
};
[[nodiscard]] CellDistances TiledCells(double x, double y, int period, uint32_t seed);

/// t clamped to 0..1.
[[nodiscard]] double Clamp01(double t);
/// Hermite step from 0 at `edge0` to 1 at `edge1`.
[[nodiscard]] double SmoothStep(double edge0, double edge1, double x);
/// Linear blend from a (t = 0) to b (t = 1).
[[nodiscard]] inline double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace engine::texgen
