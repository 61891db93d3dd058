// Physics benchmarks: the peer workloads triggers200 and runner (bench/physics_workloads.h).
// As in core_bench: dt = 1/60 on the simulated clock, scene set-up untimed, each benchmark
// iteration one frame, so the reported time is the time of a frame; the check is asserted
// after the run and a wrong result fails the benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/physics_workloads.h"

namespace {

void BM_Triggers200(benchmark::State& state) {
  engine::Engine engine(engine::ClockMode::Simulated, 60);
  workloads::Triggers200 scene;
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  if (frames == workloads::Triggers200::FRAMES && scene.Contacts() != workloads::Triggers200::EXPECTED_CONTACTS)
    state.SkipWithError(("contacts " + std::to_string(scene.Contacts()) + ", expected 2200").c_str());
  state.counters["contacts"] = scene.Contacts();
  state.counters["colliders"] = static_cast<double>(engine.System<engine::PhysicsSystem>().ColliderCount());
}
BENCHMARK(BM_Triggers200)
    ->Name("triggers200")
    ->Iterations(workloads::Triggers200::FRAMES)
    ->Unit(benchmark::kMicrosecond);

void BM_Runner(benchmark::State& state) {
  engine::Engine engine(engine::ClockMode::Simulated, 60);
  workloads::Runner scene;
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  const workloads::RunnerTally& t = scene.Tally();
  if (frames == workloads::Runner::FRAMES) {
    bool ok = t.score == 94 && t.hits == 45 && t.recycles == 42 && t.coinsPlaced == 192 &&
              std::fabs(scene.Module0Z() - (-120.1667f)) < 0.01f;
    if (!ok)
      state.SkipWithError(("score " + std::to_string(t.score) + " hits " + std::to_string(t.hits) + " recycles " +
                           std::to_string(t.recycles) + " coins " + std::to_string(t.coinsPlaced) + " z " +
                           std::to_string(scene.Module0Z()) + "; expected 94 45 42 192 -120.1667")
                              .c_str());
  }
  state.counters["score"] = t.score;
  state.counters["hits"] = t.hits;
  state.counters["recycles"] = t.recycles;
  state.counters["coins"] = t.coinsPlaced;
}
BENCHMARK(BM_Runner)->Name("runner")->Iterations(workloads::Runner::FRAMES)->Unit(benchmark::kMicrosecond);

}  // namespace
