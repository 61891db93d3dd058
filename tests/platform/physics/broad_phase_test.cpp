// The grid broad phase must report exactly the pairs a brute-force comparison finds.
#include "platform/engine/physics/broad_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace engine;

namespace {

std::vector<BroadPhase::Pair> BruteForce(const std::vector<Aabb>& boxes) {
  std::vector<BroadPhase::Pair> out;
  for (uint32_t i = 0; i < boxes.size(); ++i)
    for (uint32_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].Overlaps(boxes[j])) out.emplace_back(i, j);
  return out;
}

std::vector<BroadPhase::Pair> Sorted(std::vector<BroadPhase::Pair> p) {
  std::sort(p.begin(), p.end());
  return p;
}

struct Scatter {
  const char* name;
  int count;
  float spread;    // boxes' corners fall in -spread..spread
  float maxSize;   // largest side
  int largeEvery;  // every n-th box is huge (0: none)
};

}  // namespace

TEST(BroadPhase, FindsExactlyTheOverlappingPairs) {
  const Scatter cases[] = {
      {"few", 5, 3, 2, 0},
      {"sparse", 300, 100, 2, 0},
      {"dense", 300, 5, 2, 0},
      {"mixed sizes", 200, 30, 12, 0},
      {"with floors", 200, 20, 2, 50},
      {"far from the origin", 150, 3, 1, 0},
  };
  BroadPhase bp;
  for (const Scatter& c : cases) {
    std::mt19937 rng(static_cast<unsigned>(c.count * 31 + c.largeEvery));
    std::uniform_real_distribution<float> at(-c.spread, c.spread), size(0.01f, c.maxSize);
    std::vector<Aabb> boxes;
    const Vector3 offset = std::string(c.name) == "far from the origin" ? Vector3{1e5f, -3e4f, 7e4f} : Vector3{};
    for (int i = 0; i < c.count; ++i) {
      Vector3 lo = Vector3{at(rng), at(rng), at(rng)} + offset;
      Vector3 s{size(rng), size(rng), size(rng)};
      if (c.largeEvery && i % c.largeEvery == 0) s = {500, 0.5f, 500};
      boxes.push_back({lo, lo + s});
    }
    // Touching boxes (a shared face) count.
    boxes.push_back({Vector3{0, 0, 0} + offset, Vector3{1, 1, 1} + offset});
    boxes.push_back({Vector3{1, 0, 0} + offset, Vector3{2, 1, 1} + offset});
    std::vector<BroadPhase::Pair> pairs;
    bp.FindPairs(boxes, pairs);
    auto expected = BruteForce(boxes);
    EXPECT_EQ(Sorted(pairs), expected) << c.name;
    EXPECT_FALSE(expected.empty()) << c.name;
  }
}

TEST(BroadPhase, HugeBoxesAreKeptOutOfTheGridAndStillPaired) {
  std::vector<Aabb> boxes;
  for (int i = 0; i < 20; ++i) {
    float x = static_cast<float>(i) * 3;
    boxes.push_back({{x, 0, 0}, {x + 1, 1, 1}});
  }
  boxes.push_back({{-1000, -1, -1000}, {1000, 0, 1000}});  // a floor under all of them
  boxes.push_back({{-1000, -2, -1000}, {1000, -0.5f, 1000}});  // a second floor overlapping the first
  BroadPhase bp;
  std::vector<BroadPhase::Pair> pairs;
  bp.FindPairs(boxes, pairs);
  EXPECT_EQ(bp.LargeCount(), 2u);
  EXPECT_EQ(Sorted(pairs), BruteForce(boxes));
  EXPECT_EQ(pairs.size(), 21u);  // each small box with the top floor, and the floors together
}

TEST(BroadPhase, EmptyAndSingleGiveNoPairs) {
  BroadPhase bp;
  std::vector<BroadPhase::Pair> pairs{{1, 2}};
  bp.FindPairs({}, pairs);
  EXPECT_TRUE(pairs.empty());
  bp.FindPairs({Aabb{{0, 0, 0}, {1, 1, 1}}}, pairs);
  EXPECT_TRUE(pairs.empty());
}
