// Frame-loop benchmarks of the engine core, written like the peer workloads so the
// figures compare side by side: dt = 1/60 on the simulated clock, scene set-up untimed,
// each benchmark iteration one frame, the workload's check asserted after the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/core_plain_loops.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

// 600 frames of 1/60 s make ten simulated seconds, the span the expected position sums are worked
// out for.
constexpr int FRAMES = 600;

// Steps an engine to which no objects were added, giving the fixed cost of a frame that the other
// engine rows also contain.
void BM_Empty(benchmark::State& state) {
  Engine engine(ClockMode::Simulated, 60);
  for (auto _ : state) engine.Step();
}
BENCHMARK(BM_Empty)->Name("empty")->Iterations(FRAMES * 10)->Unit(benchmark::kMicrosecond);

// Velocity is in units per second: each frame adds velocity times the frame's delta, through the
// transform's getter and setter.
class Mover final : public Behaviour {
 public:
  Vector3 velocity;
  void Update() override {
    Transform* t = transform();
    t->set_localPosition(t->localPosition() + velocity * Time::deltaTime());
  }
};

// Lays the objects out on a 100 by 100 grid; the integer division picks the row, so 1234 starts at
// (34, 0, 12).
Vector3 StartOf(int i) { return {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)}; }
// The remainders spread the directions around zero: 1234 gives (-1, 2, 0) times 0.1, that is
// (-0.1, 0.2, 0).
Vector3 VelocityOf(int i) {
  return Vector3{static_cast<float>(i % 7 - 3), static_cast<float>(i % 5 - 2), static_cast<float>(i % 3 - 1)} * 0.1f;
}

// Check: (494994, 0, 494999) after 600 frames.
void CheckPositionSum(benchmark::State& state, int64_t frames, double sx, double sy, double sz) {
  // The expected sums hold for exactly FRAMES frames, so with another count nothing is checked or
  // reported.
  if (frames != FRAMES) return;
  // The starts sum to 495000 in x and in z. The x velocities cancel in groups of seven except for
  // the last four objects, which leave -0.6 a second, or -6 after ten seconds; z keeps -0.1 a
  // second, or -1, and y cancels fully. The tolerance of 1 absorbs float rounding.
  if (std::fabs(sx - 494994) > 1 || std::fabs(sy) > 1 || std::fabs(sz - 494999) > 1)
    state.SkipWithError("sum of positions differs from (494994, 0, 494999)");
  state.counters["sum_x"] = sx;
  state.counters["sum_z"] = sz;
}

void BM_Updates10k(benchmark::State& state) {
  Engine engine(ClockMode::Simulated, 60);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 10000; ++i) {
    GameObject* go = GameObject::Create("o");
    go->transform()->set_localPosition(StartOf(i));
    go->AddComponent<Mover>()->velocity = VelocityOf(i);
    objects.push_back(go);
  }
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  // Summed in double, so that adding 10,000 floats brings in little rounding of its own.
  double sx = 0, sy = 0, sz = 0;
  for (GameObject* go : objects) {
    Vector3 p = go->transform()->localPosition();
    sx += p.x, sy += p.y, sz += p.z;
  }
  CheckPositionSum(state, frames, sx, sy, sz);
}
// The fixed iteration count is what makes the position check apply; a count chosen by the library
// would normally skip it.
BENCHMARK(BM_Updates10k)->Name("updates10k")->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

// The limit row: the same arithmetic on heap objects with a virtual Update, no engine.
void BM_PlainUpdates10k(benchmark::State& state) {
  // This list owns the objects and calls Update through the base class, which keeps the call
  // virtual. The movers list only borrows the same objects, to reach their positions afterwards.
  std::vector<std::unique_ptr<bench::PlainUpdater>> objects;
  std::vector<bench::PlainMover*> movers;
  for (int i = 0; i < 10000; ++i) {
    auto m = std::make_unique<bench::PlainMover>();
    m->position = StartOf(i);
    m->velocity = VelocityOf(i);
    movers.push_back(m.get());
    objects.push_back(std::move(m));
  }
  const float dt = 1.0f / 60.0f;
  int64_t frames = 0;
  for (auto _ : state) {
    for (auto& o : objects) o->Update(dt);
    // Makes the compiler treat the positions as read after each frame, so it must store them and
    // cannot merge frames.
    benchmark::ClobberMemory();
    ++frames;
  }
  double sx = 0, sy = 0, sz = 0;
  for (bench::PlainMover* m : movers) sx += m->position.x, sy += m->position.y, sz += m->position.z;
  CheckPositionSum(state, frames, sx, sy, sz);
}
BENCHMARK(BM_PlainUpdates10k)->Name("updates10k_plain")->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

class Counter final : public Behaviour {
 public:
  int64_t counter = 0;
  static Routine Loop(Counter* c) {
    while (true) {
      // Counts before waiting, so a routine that has been started but not yet stepped already
      // stands at 1.
      c->counter += 1;
      co_await NextFrame{};
    }
  }
};

// Puts 10,000 counters on one host, each with its own routine. Starting a routine counts once and
// each frame once more, so 600 frames give 10000 x 601 = 6,010,000. The check is written in terms
// of frames and works for any count.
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

// The loop has no end, so the coroutine never reaches its final suspend point and can be resumed
// without a done() test. Its frame is freed when the owning PlainTask is destroyed.
bench::PlainTask PlainLoop(bench::PlainCounter* c) {
  while (true) {
    c->counter += 1;
    co_await std::suspend_always{};
  }
}

// The limit row: 10,000 bare coroutines resumed once a frame by a plain loop, each counting
// in its own heap object, as each routine of routines10k counts in its own component.
void BM_PlainRoutines10k(benchmark::State& state) {
  // Declared before the tasks and so destroyed after them: the coroutine frames hold plain
  // pointers to these counters.
  std::vector<std::unique_ptr<bench::PlainCounter>> counters;
  std::vector<bench::PlainTask> tasks;
  tasks.reserve(10000);
  for (int i = 0; i < 10000; ++i) {
    counters.push_back(std::make_unique<bench::PlainCounter>());
    tasks.push_back(PlainLoop(counters.back().get()));
    tasks.back().handle.resume();  // to its first wait, as StartCoroutine runs it
  }
  int64_t frames = 0;
  for (auto _ : state) {
    for (auto& t : tasks) t.handle.resume();
    ++frames;
  }
  int64_t sum = 0;
  for (const auto& c : counters) sum += c->counter;
  if (sum != 10000 * (frames + 1)) state.SkipWithError("sum of counters differs from 10000 x (frames + 1)");
  state.counters["sum"] = static_cast<double>(sum);
}
BENCHMARK(BM_PlainRoutines10k)->Name("routines10k_plain")->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

}  // namespace
