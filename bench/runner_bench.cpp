// One headless frame of the shipped "GameplayMode" scene: the whole track (18 modules, 6 on
// the track), the player, its volumes, the HUD and the track's physics layers; logic and
// physics only, no renderer. The run is kept going (no oxygen drain, hit volumes that report
// to nobody) so every timed frame moves, recycles and repopulates modules and finds the
// same kind of contacts a flown run does. Compare with the peer's "runner" workload.
#include <benchmark/benchmark.h>

#include "bench/gameplay_scene.h"


#include "game/game_components.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/prefs/player_prefs.h"

using namespace engine;

namespace {

void BM_GameplayModeFrame(benchmark::State& state) {
  bench::UseScratchDataAndAssets("veyra-bench-runner");
  RegisterGameComponents();
  Log::BeginCapture();  // keeps the scene's start-up lines off the figures' output
  {
    Engine engine;
    Random::InitState(5);
    PlayerController* player = bench::LoadGameplayKeptGoing(engine, state);
    if (!player) return;
    engine.Run(60);
    for (auto _ : state) engine.Step();
    auto* manager = FindObjectOfType<EndlessRunnerManager>();
    state.counters["modulesPassed"] = player->ModulesPassed();
    state.counters["coins"] = player->CoinsCollected();
    state.counters["onTrack"] = manager ? 18.0 - static_cast<double>(manager->availableModules.size()) : 0;
    if (player->gameOver) state.SkipWithError("the run ended while timing");
  }
  Log::EndCapture();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_GameplayModeFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
