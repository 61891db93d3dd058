// Random: the engine's seeded random numbers (game code's Random.Range / Random.value).
// One process-wide generator, seeded by --seed (or from the clock's start time), so a run
// with a seed repeats exactly. Rng instances give independent deterministic streams.
#pragma once
#include <cstdint>

namespace engine {

/// A small deterministic generator (PCG32).
class Rng {
 public:
  explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  /// Next 32 random bits.
  uint32_t NextUInt();
  /// Uniform in [0, 1).
  float NextFloat() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform int in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * NextFloat(); }

 private:
  uint64_t state_ = 0, inc_ = 0;
};

/// The running engine's random numbers (each engine draws its own, starting from the state the
/// numbers had when it was made); with no engine running, the process's.
struct Random {
  static void InitState(uint64_t seed);
  [[nodiscard]] static float value();
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
  [[nodiscard]] static Rng& Global();
};

}  // namespace engine
