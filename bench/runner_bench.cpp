// One headless frame of the shipped "GameplayMode" scene: the whole track (18 modules, 6 on
// the track), the player, its volumes, the HUD and the track's physics layers; logic and
// physics only, no renderer. The run is kept going (no oxygen drain, hit volumes that report
// to nobody) so every timed frame moves, recycles and repopulates modules and finds the
// same kind of contacts a flown run does. Compare with the peer's "runner" workload.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/game_components.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/hit_collider_script.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"

using namespace engine;

namespace {

void BM_GameplayModeFrame(benchmark::State& state) {
  const std::string data = (std::filesystem::temp_directory_path() / "veyra-bench-runner").string();
  std::filesystem::create_directories(data);
  Paths::SetDataFolder(data);
  PlayerPrefs::UseFile(Paths::Join(data, "prefs.json"));
  // Run from anywhere: the source tree's assets when the usual lookup finds none.
  if (!std::filesystem::exists(Paths::Join(Paths::AssetsFolder(), "scenes/build-list.json")))
    Paths::SetAssetsFolder((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
  RegisterGameComponents();
  Log::BeginCapture();  // keeps the scene's start-up lines off the figures' output
  {
    Engine engine;
    Random::InitState(5);
    SceneManager::SetBuildList(BuildList::Load());
    if (!SceneManager::LoadScene("GameplayMode")) {
      state.SkipWithError("GameplayMode did not load");
      return;
    }
    engine.Run(2);
    auto* player = FindObjectOfType<PlayerController>();
    if (!player) {
      state.SkipWithError("no PlayerController in GameplayMode");
      return;
    }
    player->reduceOxygen = 0;
    player->reduceOxygenIncrease = 0;
    for (HitColliderScript* h : FindObjectsOfType<HitColliderScript>()) h->player = nullptr;
    engine.Run(60);
    for (auto _ : state) engine.Step();
    auto* manager = FindObjectOfType<EndlessRunnerManager>();
    state.counters["modulesPassed"] = player->ModulesPassed();
    state.counters["coins"] = player->CoinsCollected();
    state.counters["onTrack"] = manager ? 18.0 - static_cast<double>(manager->availableModules.size()) : 0;
    if (player->gameOver) state.SkipWithError("the run ended while timing");
  }
  Log::EndCapture();
  ResetGameProcessState();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_GameplayModeFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
