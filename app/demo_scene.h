// The engine's demo scene: a small underwater-looking course that exercises the engine
// until the game's own scenes exist: a steerable jet, spinning rings, orbs spawned by a
// routine that stream towards the jet and are collected by message, a once-a-second
// status line, and a run counter kept in the stored preferences. A UI overlay shows the
// score, a slider sets the jet's speed and a button makes it hop; the camera turns with
// the simulated head (gyroscope).
#pragma once
#include <cstdint>

namespace app {

struct DemoResult {
  int collected = 0;
  int spawned = 0;
  /// Hops asked for with the overlay's button.
  int hops = 0;
  /// The jet's speed as the overlay's slider set it (usually 6).
  float jetSpeed = 0;
};

/// Builds the demo in the current engine's active scene.
void BuildDemoScene();
/// What the demo has done so far.
[[nodiscard]] DemoResult DemoProgress();

}  // namespace app
