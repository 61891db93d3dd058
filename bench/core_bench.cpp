// Frame-loop benchmarks of the engine core, written like the peer workloads so the
// figures compare side by side: dt = 1/60 on the simulated clock, scene set-up untimed,
// each benchmark iteration one frame, the workload's check asserted after the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

constexpr int FRAMES = 600;

void BM_Empty(benchmark::State& state) {
  Engine engine(ClockMode::Simulated, 60);
  for (auto _ : state) engine.Step();
}
BENCHMARK(BM_Empty)->Name("empty")->Iterations(FRAMES * 10)->Unit(benchmark::kMicrosecond);

class Mover final : public Behaviour {
 public:
  Vector3 velocity;
  void Update() override {
    Transform* t = transform();
    t->set_localPosition(t->localPosition() + velocity * Time::deltaTime());
  }
};

void BM_Updates10k(benchmark::State& state) {
  Engine engine(ClockMode::Simulated, 60);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 10000; ++i) {
    GameObject* go = GameObject::Create("o");
    go->transform()->set_localPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    go->AddComponent<Mover>()->velocity = Vector3{static_cast<float>(i % 7 - 3), static_cast<float>(i % 5 - 2),
                                                  static_cast<float>(i % 3 - 1)} * 0.1f;
    objects.push_back(go);
  }
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  if (frames == FRAMES) {
    double sx = 0, sy = 0, sz = 0;
    for (GameObject* go : objects) {
      Vector3 p = go->transform()->localPosition();
      sx += p.x, sy += p.y, sz += p.z;
    }
    // Check: (494994, 0, 494999) after 600 frames.
    if (std::fabs(sx - 494994) > 1 || std::fabs(sy) > 1 || std::fabs(sz - 494999) > 1)
      state.SkipWithError("sum of positions differs from (494994, 0, 494999)");
    state.counters["sum_x"] = sx;
    state.counters["sum_z"] = sz;
  }
}
BENCHMARK(BM_Updates10k)->Name("updates10k")->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

class Counter final : public Behaviour {
 public:
  int64_t counter = 0;
  static Routine Loop(Counter* c) {
    while (true) {
      c->counter += 1;
      co_await NextFrame{};
    }
  }
};

void BM_Routines10k(benchmark::State& state) {
  Engine engine(ClockMode::Simulated, 60);
  GameObject* host = GameObject::Create("host");
  std::vector<Counter*> counters;
  for (int i = 0; i < 10000; ++i) {
    auto* c = host->AddComponent<Counter>();
    c->StartCoroutine(Counter::Loop(c));
    counters.push_back(c);
  }
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  int64_t sum = 0;
  for (Counter* c : counters) sum += c->counter;
  if (sum != 10000 * (frames + 1)) state.SkipWithError("sum of counters differs from 10000 x (frames + 1)");
  state.counters["sum"] = static_cast<double>(sum);
}
BENCHMARK(BM_Routines10k)->Name("routines10k")->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

}  // namespace
