#include "platform/engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int INDEX_BITS = 20;
constexpr uint64_t INDEX_MASK = (uint64_t{1} << INDEX_BITS) - 1;
constexpr int CELLS_PER_AXIS_LIMIT = 4;  // more than this on an axis: kept aside as large
// Cell coordinates wrap into 15 + 15 + 14 bits. Distinct cells that share a key only add
// candidates (every candidate is box-tested); a box never covers two cells of one key
// because large boxes are kept out of the grid.
constexpr uint64_t KX = 15, KY = 15, KZ = 14;

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  uint64_t ux = static_cast<uint64_t>(x) & ((uint64_t{1} << KX) - 1);
  uint64_t uy = static_cast<uint64_t>(y) & ((uint64_t{1} << KY) - 1);
  uint64_t uz = static_cast<uint64_t>(z) & ((uint64_t{1} << KZ) - 1);
  return (ux << (KY + KZ)) | (uy << KZ) | uz;
}

int64_t CellOf(float v, float inv) {
  float c = std::floor(v * inv);
  // Far-off or non-finite coordinates land in the edge cell instead of overflowing.
  if (!(c > -1e15f)) return -1000000000000000LL;
  if (c > 1e15f) return 1000000000000000LL;
  return static_cast<int64_t>(c);
}

void BruteForce(const std::vector<Aabb>& boxes, std::vector<BroadPhase::Pair>& pairs) {
  for (uint32_t i = 0; i < boxes.size(); ++i)
    for (uint32_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(i, j);
}

}  // namespace

void BroadPhase::FindPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs) {
  pairs.clear();
  cells_.clear();
  large_.clear();
  if (boxes.size() < 2) return;
  if (boxes.size() > INDEX_MASK || boxes.size() <= 8) {
    BruteForce(boxes, pairs);  // too few to be worth a grid (or too many for the key)
    return;
  }

  double sum = 0;
  for (const Aabb& b : boxes) {
    Vector3 s = b.max - b.min;
    float m = std::max(s.x, std::max(s.y, s.z));
    if (std::isfinite(m)) sum += m;
  }
  cellSize_ = std::max(1e-3f, static_cast<float>(2.0 * sum / static_cast<double>(boxes.size())));
  const float inv = 1.0f / cellSize_;

  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const Aabb& b = boxes[i];
    int64_t x0 = CellOf(b.min.x, inv), x1 = CellOf(b.max.x, inv);
    int64_t y0 = CellOf(b.min.y, inv), y1 = CellOf(b.max.y, inv);
    int64_t z0 = CellOf(b.min.z, inv), z1 = CellOf(b.max.z, inv);
    if (x1 - x0 >= CELLS_PER_AXIS_LIMIT || y1 - y0 >= CELLS_PER_AXIS_LIMIT || z1 - z0 >= CELLS_PER_AXIS_LIMIT) {
      large_.push_back(i);
      continue;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z) cells_.push_back((CellKey(x, y, z) << INDEX_BITS) | i);
  }
  std::sort(cells_.begin(), cells_.end());

  for (size_t start = 0; start < cells_.size();) {
    uint64_t key = cells_[start] >> INDEX_BITS;
    size_t end = start + 1;
    while (end < cells_.size() && (cells_[end] >> INDEX_BITS) == key) ++end;
    for (size_t p = start; p < end; ++p) {
      uint32_t i = static_cast<uint32_t>(cells_[p] & INDEX_MASK);
      const Aabb& a = boxes[i];
      for (size_t q = p + 1; q < end; ++q) {
        uint32_t j = static_cast<uint32_t>(cells_[q] & INDEX_MASK);
        const Aabb& b = boxes[j];
        if (!a.Overlaps(b)) continue;
        // Report in the cell of the corner where the overlap begins: both boxes cover it.
        uint64_t home = CellKey(CellOf(std::max(a.min.x, b.min.x), inv), CellOf(std::max(a.min.y, b.min.y), inv),
                                CellOf(std::max(a.min.z, b.min.z), inv));
        if (home != key) continue;
        pairs.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
    start = end;
  }

  for (size_t k = 0; k < large_.size(); ++k) {
    uint32_t i = large_[k];
    for (uint32_t j = 0; j < boxes.size(); ++j) {
      if (j == i) continue;
      // Two large boxes: compare once (from the lower index).
      bool jLarge = std::binary_search(large_.begin(), large_.end(), j);
      if (jLarge && j < i) continue;
      if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
  std::sort(pairs.begin(), pairs.end());
}

}  // namespace engine
