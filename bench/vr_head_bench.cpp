// The head trackers' per-frame cost: 1,000 objects each carrying NoGyroHeadTracking (filter,
// heading, orientation, tilt events) while the simulated phone without gyroscope turns and
// rolls, and the same with GyroCamera on a phone with one. dt = 1/60 on the simulated
// clock; set-up untimed; one iteration is one engine frame. The check after the run: held
// level at the last yaw, every tracker settles on it (the no-gyroscope one by its compass).
#include <benchmark/benchmark.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "framework/vr/gyro_camera.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/simulated_head.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/system_info.h"

namespace {

using namespace engine;

constexpr int TRACKERS = 1000;
constexpr int FRAMES = 600;

// The pose of frame f: a slow look around with a sideways roll.
SimulatedHead::Pose PoseAt(int f) {
  const float t = static_cast<float>(f) / 60.0f;
  return {10 * std::sin(t), 40 * std::sin(t * 0.5f), 15 * std::sin(t * 2), 0};
}

template <class Tracker>
void RunTrackers(benchmark::State& state, bool gyroscope) {
  SystemInfo::set_supportsGyroscope(gyroscope);
  {
    Engine engine(ClockMode::Simulated, 60);
    Input& input = engine.System<InputSystem>().input();
    std::vector<Tracker*> trackers;
    for (int i = 0; i < TRACKERS; ++i) {
      auto* t = GameObject::Create("Head")->AddComponent<Tracker>();
      if constexpr (std::is_same_v<Tracker, Veyra::NoGyroHeadTracking>) {
        t->enableOnlyInVR = false;
        t->useTilt = true;
        t->useTiltOnlyWhenCompassIsDisabled = false;
      }
      trackers.push_back(t);
    }
    SimulatedHead head(gyroscope);
    int frame = 0;
    engine.RunFor(1.5);  // past the compass calibration
    for (auto _ : state) {
      head.Feed(input, PoseAt(frame++), 1 / 60.0);
      engine.Step();
    }
    // The check (untimed): with the head held level at its last yaw, every tracker settles
    // on that yaw (the no-gyroscope one eases there through its filter).
    const float expected = PoseAt(frame - 1).yaw;
    head.Feed(input, {0, expected, 0, 0}, 1 / 60.0);
    engine.RunFor(5);
    for (Tracker* t : trackers) {
      const float off = std::fmod(t->transform()->eulerAngles().y - expected + 540.0f, 360.0f) - 180.0f;
      if (std::fabs(off) > 0.1f) {
        state.SkipWithError("a tracker does not follow the head");
        break;
      }
    }
    state.counters["trackers"] = TRACKERS;
  }
  SystemInfo::Reset();
}

void BM_NoGyroHeadTracking1k(benchmark::State& state) { RunTrackers<Veyra::NoGyroHeadTracking>(state, false); }
BENCHMARK(BM_NoGyroHeadTracking1k)->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

void BM_GyroCamera1k(benchmark::State& state) { RunTrackers<Veyra::GyroCamera>(state, true); }
BENCHMARK(BM_GyroCamera1k)->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

}  // namespace
