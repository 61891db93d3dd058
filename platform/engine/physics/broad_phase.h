// BroadPhase: finds the pairs of overlapping boxes among many, for the trigger pass.
//
// A uniform grid rebuilt each pass: the cell size follows the boxes (twice their mean
// largest side), each box is listed in the cells it covers, the list is sorted by cell,
// and boxes sharing a cell are compared. A pair is reported only in the one cell holding
// the corner where both boxes begin, so each pair comes once. Boxes that would cover too
// many cells (a floor under everything) are kept aside and compared with all the others.
// Cost is about linear in the number of boxes when they are spread out; no state is kept
// between passes apart from reused buffers.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/physics/aabb.h"

namespace engine {

class BroadPhase {
 public:
  /// An overlapping pair by index into the input, first < second.
  using Pair = std::pair<uint32_t, uint32_t>;

  /// Replaces `pairs` with every pair of overlapping boxes (touching counts), each once,
  /// sorted by first then second index.
  void FindPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs);

  /// Cell size of the last pass (usually twice the mean largest side of the boxes).
  [[nodiscard]] float CellSize() const { return cellSize_; }
  /// Boxes of the last pass compared with everything because they were too large for the grid.
  [[nodiscard]] size_t LargeCount() const { return large_.size(); }

 private:
  std::vector<uint64_t> cells_;  // cell key in the high bits, box index in the low bits
  std::vector<uint32_t> large_;
  float cellSize_ = 1;
};

}  // namespace engine
