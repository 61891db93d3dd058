#include "game/pilot/flight_plan.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;

namespace {

float Weight(SeenThing::Kind kind, float oxygen) {
  switch (kind) {
    // Worth little when the tank is full, more than any coin well before it runs dry.
    case SeenThing::Kind::Oxygen: {
      float missing = 1 - std::clamp(oxygen, 0.0f, 100.0f) / 100;
      return 4 + 90 * missing * missing;
    }
    case SeenThing::Kind::Coin: return 10;
    case SeenThing::Kind::Boost: return 15;
    case SeenThing::Kind::Magnet: return 8;
    case SeenThing::Kind::Obstacle: return 0;
  }
  return 0;
}

// How deep point p lies inside the box's x-y footprint grown by `clearance`, as a share of
// the clearance (0 outside, 1 at the box's own edge, more inside it).
float Intrusion(Vector2 p, const SeenThing& s, Vector2 clearance) {
  float dx = std::max(s.min.x - p.x, p.x - s.max.x);  // negative inside
  float dy = std::max(s.min.y - p.y, p.y - s.max.y);
  if (dx >= clearance.x || dy >= clearance.y) return 0;
  return std::min((clearance.x - dx) / clearance.x, (clearance.y - dy) / clearance.y);
}

// True when the segment a..b crosses the box's x-y footprint grown by `clearance` (slab test).
bool Crosses(Vector2 a, Vector2 b, const SeenThing& s, Vector2 clearance) {
  float lo = 0, hi = 1;
  const float from[2] = {a.x, a.y}, to[2] = {b.x, b.y};
  const float min[2] = {s.min.x - clearance.x, s.min.y - clearance.y}, max[2] = {s.max.x + clearance.x, s.max.y + clearance.y};
  for (int axis = 0; axis < 2; ++axis) {
    float d = to[axis] - from[axis];
    if (std::fabs(d) < 1e-6f) {
      if (from[axis] < min[axis] || from[axis] > max[axis]) return false;
      continue;
    }
    float t0 = (min[axis] - from[axis]) / d, t1 = (max[axis] - from[axis]) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

}  // namespace

Vector2 ChooseTarget(const FlightView& view, Vector2 previous, const FlightTuning& t) {
  const Vector2 here{view.player.x, view.player.y};
  // Nothing ahead: the middle leaves the most room for what comes.
  if (view.things.empty()) return (view.minBounds + view.maxBounds) * 0.5f;
  Vector2 best = previous;
  float bestCost = INFINITY;
  // A grid of half units across the rectangle: fine enough for the jet, cheap enough per frame.
  const int columns = std::max(1, static_cast<int>(std::round((view.maxBounds.x - view.minBounds.x) * 2)));
  const int rows = std::max(1, static_cast<int>(std::round((view.maxBounds.y - view.minBounds.y) * 2)));
  for (int i = 0; i <= columns; ++i) {
    for (int j = 0; j <= rows; ++j) {
      Vector2 c{view.minBounds.x + (view.maxBounds.x - view.minBounds.x) * static_cast<float>(i) / static_cast<float>(columns),
                view.minBounds.y + (view.maxBounds.y - view.minBounds.y) * static_cast<float>(j) / static_cast<float>(rows)};
      float cost = 0.05f * (c - here).Magnitude() + 0.05f * (c - previous).Magnitude();
      for (const SeenThing& s : view.things) {
        float ahead = s.min.z - view.player.z;
        if (s.max.z < view.player.z - 1) continue;  // passed
        if (s.kind == SeenThing::Kind::Obstacle) {
          if (ahead > t.obstacleHorizon) continue;
          float depth = Intrusion(c, s, t.clearance);
          // One the jet reaches before it could get round bars the straight way past it too:
          // the jet's own half size (half the clearance) must not sweep through it.
          const Vector2 halfSize = t.clearance * 0.5f;
          if (depth == 0 && ahead < t.crossingDistance && Intrusion(here, s, halfSize) == 0 &&
              Crosses(here, c, s, halfSize))
            depth = 0.5f;
          if (depth > 0) {
            // The nearest weigh most (up to ten times): a far block must not draw the jet into
            // a near wall. Inside the box is worse than at its edge, but no deeper is worse still.
            float near = (t.obstacleHorizon - std::max(ahead, 0.0f)) / t.obstacleHorizon;
            cost += 1000 * (1 + 9 * near * near) * (1 + std::min(depth, 1.0f));
          }
        } else if (ahead <= t.pickupHorizon) {
          Vector2 at{(s.min.x + s.max.x) * 0.5f, (s.min.y + s.max.y) * 0.5f};
          float d = (c - at).Magnitude();
          float soon = 1 - std::max(ahead, 0.0f) / (t.pickupHorizon * 1.5f);
          cost -= Weight(s.kind, view.oxygen) * soon / (1 + d * d);
        }
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = c;
      }
    }
  }
  return best;
}
