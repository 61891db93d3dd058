#include "platform/engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int CELLS_PER_AXIS_LIMIT = 4;  // more than this on an axis: kept aside as large

// Cell coordinates wrap into 21 bits each. Distinct cells that share a key only add
// candidates (every candidate is box-tested); a box never covers two cells of one key
// because large boxes are kept out of the grid.
uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  constexpr uint64_t MASK = (uint64_t{1} << 21) - 1;
  return ((static_cast<uint64_t>(x) & MASK) << 42) | ((static_cast<uint64_t>(y) & MASK) << 21) |
         (static_cast<uint64_t>(z) & MASK);
}

uint64_t Hash(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

int64_t CellOf(float v, float inv) {
  float c = std::floor(v * inv);
  // Far-off or non-finite coordinates land in an edge cell instead of overflowing.
  if (!(c > -1e15f)) return -1000000000000000LL;
  if (c > 1e15f) return 1000000000000000LL;
  return static_cast<int64_t>(c);
}

}  // namespace

void BroadPhase::FindPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs) {
  pairs.clear();
  large_.clear();
  if (boxes.size() < 2) return;
  const uint32_t n = static_cast<uint32_t>(boxes.size());
  if (n <= 8) {  // too few to be worth a grid
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i + 1; j < n; ++j)
        if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(i, j);
    return;
  }

  double sum = 0;
  for (const Aabb& b : boxes) {
    Vector3 s = b.max - b.min;
    float m = std::max(s.x, std::max(s.y, s.z));
    if (std::isfinite(m)) sum += m;
  }
  cellSize_ = std::max(1e-3f, static_cast<float>(CELL_FACTOR * sum / n));
  const float inv = 1.0f / cellSize_;

  ranges_.resize(n);
  size_t cellCount = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Aabb& b = boxes[i];
    CellRange& r = ranges_[i];
    r = {{CellOf(b.min.x, inv), CellOf(b.min.y, inv), CellOf(b.min.z, inv)},
         {CellOf(b.max.x, inv), CellOf(b.max.y, inv), CellOf(b.max.z, inv)}};
    int64_t dx = r.hi[0] - r.lo[0], dy = r.hi[1] - r.lo[1], dz = r.hi[2] - r.lo[2];
    if (dx >= CELLS_PER_AXIS_LIMIT || dy >= CELLS_PER_AXIS_LIMIT || dz >= CELLS_PER_AXIS_LIMIT) {
      large_.push_back(i);
      r.lo[0] = 1;  // marks the box as kept out of the grid
      r.hi[0] = 0;
      continue;
    }
    cellCount += static_cast<size_t>((dx + 1) * (dy + 1) * (dz + 1));
  }

  size_t tableSize = 64;
  while (tableSize < cellCount * 2) tableSize *= 2;
  table_.assign(tableSize, Slot{0, -1});
  const uint64_t mask = tableSize - 1;
  used_.clear();
  nodes_.clear();
  nodes_.reserve(cellCount);
  for (uint32_t i = 0; i < n; ++i) {
    const CellRange& r = ranges_[i];
    for (int64_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int64_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int64_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          uint64_t key = CellKey(x, y, z);
          uint64_t h = Hash(key) & mask;
          while (table_[h].head >= 0 && table_[h].key != key) h = (h + 1) & mask;
          Slot& slot = table_[h];
          if (slot.head < 0) {
            slot.key = key;
            used_.push_back(static_cast<uint32_t>(h));
          }
          nodes_.push_back({i, slot.head});
          slot.head = static_cast<int32_t>(nodes_.size() - 1);
        }
  }

  for (uint32_t h : used_) {
    run_.clear();
    for (int32_t k = table_[h].head; k >= 0; k = nodes_[static_cast<size_t>(k)].next)
      run_.push_back(nodes_[static_cast<size_t>(k)].box);
    const uint64_t key = table_[h].key;
    for (size_t p = 0; p < run_.size(); ++p) {
      const uint32_t i = run_[p];
      const Aabb& a = boxes[i];
      const CellRange& ra = ranges_[i];
      for (size_t q = p + 1; q < run_.size(); ++q) {
        const uint32_t j = run_[q];
        if (!a.Overlaps(boxes[j])) continue;
        // Report in the cell where the overlap begins (the larger of the two lowest cells
        // on each axis): both boxes cover it, and it is one cell.
        const CellRange& rb = ranges_[j];
        if (CellKey(std::max(ra.lo[0], rb.lo[0]), std::max(ra.lo[1], rb.lo[1]), std::max(ra.lo[2], rb.lo[2])) != key)
          continue;
        pairs.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
  }

  for (size_t k = 0; k < large_.size(); ++k) {
    uint32_t i = large_[k];
    for (uint32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      // Two large boxes: compare once (from the lower index).
      if (j < i && std::binary_search(large_.begin(), large_.end(), j)) continue;
      if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
}

}  // namespace engine
