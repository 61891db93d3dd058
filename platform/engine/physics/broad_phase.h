// BroadPhase: finds the pairs of overlapping boxes among many, for the trigger pass.
//
// A uniform grid rebuilt each pass: the cell size follows the boxes (a multiple of their
// mean largest side), each box is listed in the cells it covers (an open-addressing table
// of cells, each with a list of boxes), and boxes sharing a cell are compared. A pair is reported only in the one cell holding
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
  /// Cell size over the mean largest box side (1.5: a box covers about 2 x 2 x 2 cells).
  static constexpr float CELL_FACTOR = 1.5f;
  /// An overlapping pair by index into the input, first < second.
  using Pair = std::pair<uint32_t, uint32_t>;

  /// Replaces `pairs` with every pair of overlapping boxes (touching counts), each once,
  /// in an order that depends only on the input.
  void FindPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs);

  /// Cell size of the last pass (usually CELL_FACTOR times the mean largest side of the boxes).
  [[nodiscard]] float CellSize() const { return cellSize_; }
  /// Boxes of the last pass compared with everything because they were too large for the grid.
  [[nodiscard]] size_t LargeCount() const { return large_.size(); }

 private:
  struct Slot {
    uint64_t key;
    int32_t head;  // first node of the cell's list, -1 when the slot is free
  };
  struct Node {
    uint32_t box;
    int32_t next;
  };
  struct CellRange {
    int64_t lo[3];
    int64_t hi[3];
  };
  std::vector<Slot> table_;
  std::vector<uint32_t> used_;  // occupied slots, in order of first use
  std::vector<Node> nodes_;
  std::vector<CellRange> ranges_;
  std::vector<uint32_t> run_;
  std::vector<uint32_t> large_;
  float cellSize_ = 1;
};

}  // namespace engine
