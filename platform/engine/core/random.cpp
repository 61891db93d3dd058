#include "platform/engine/core/random.h"

#include "platform/engine/core/engine.h"

namespace engine {

void Rng::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the 64-bit step to reach its full period; seed 5 gives 11.
  inc_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t Rng::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0 the mask makes the left shift 0 instead of 32, which would be undefined for a
  // 32-bit value.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(maxExclusive - minInclusive);
  // Rejection keeps the draw unbiased.
  uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  // For span 10 the limit is 4294967290, a multiple of 10, so the six highest values are drawn
  // again.
  uint32_t r;
  do r = NextUInt();
  while (r >= limit);
  return minInclusive + static_cast<int>(r % span);
}

namespace {

// The numbers drawn while no engine runs; an engine starts from their state when it is made
// (so seeding before making it decides its draws) and then draws its own.
Rng& ProcessRng() {
  static Rng rng;
  return rng;
}

struct EngineRandom final : EngineService {
  Rng rng = ProcessRng();
};

}  // namespace

Rng& Random::Global() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<EngineRandom>().rng : ProcessRng();
}

void Random::InitState(uint64_t seed) { Global().Seed(seed); }
float Random::value() { return Global().NextFloat(); }
int Random::Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Global().Range(minInclusive, maxInclusive); }

}  // namespace engine
