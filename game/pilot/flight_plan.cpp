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

// Distance from point p to the box's x-y footprint (0 inside).
float FootprintDistance(Vector2 p, const SeenThing& s) {
  float dx = std::max({s.min.x - p.x, 0.0f, p.x - s.max.x});
  float dy = std::max({s.min.y - p.y, 0.0f, p.y - s.max.y});
  return std::sqrt(dx * dx + dy * dy);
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
          float gap = FootprintDistance(c, s);
          if (gap < t.clearance) {
            // Nearer ones weigh more; a point inside the box is worse than one at its edge.
            float urgency = 1 + (t.obstacleHorizon - std::max(ahead, 0.0f)) / t.obstacleHorizon;
            cost += 1000 * urgency * (1 + (t.clearance - gap));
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
