// One headless frame of the shipped "GameplayMode" scene: the whole track (18 modules, 6 on
// the track), the player, its volumes, the HUD and the track's physics layers; logic and
// physics only, no renderer. The run is kept going (no oxygen drain, hit volumes that report
// to nobody) so every timed frame moves, recycles and repopulates modules and finds the
// same kind of contacts a flown run does. Compare with the peer's "runner" workload.
#include <benchmark/benchmark.h>

#include "bench/gameplay_scene.h"


#include "framework/core/framework_start.h"
#include "framework/core/process_state.h"
#include "stereo/stereo_components.h"
#include "game/game_components.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui_components.h"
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

// The gameplay frame as the program plays it: the framework started from the boot scene
// (its input mapping, the event systems it patches, its VR system), the menu reached, then
// "GameplayMode" loaded and kept going; beside the track an object with range(0) children
// (empty objects out of sight: a damaged content copy had a prefab with 50,000). The frame's
// cost must not grow with them: nothing in it searches the scene ("searchedPerFrame").
void BM_GameplayFrameAsPlayedBesideBigPrefab(benchmark::State& state) {
  bench::UseScratchDataAndAssets("veyra-bench-runner-played");
  engine::RegisterParticleSystem();
  RegisterGameComponents();
  Veyra::RegisterStereoComponents();
  RegisterUIComponents();
  Log::BeginCapture();
  {
    Engine engine;
    Random::InitState(5);
    InstallRuntimeSystems(engine, engine::HttpNetwork());
    engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath());
    std::string error;
    SceneManager::SetBuildList(BuildList::Load());
    if (Veyra::StartFramework(Veyra::FrameworkOptions{}, error) != Veyra::FrameworkStart::Started) {
      state.SkipWithError(("the framework did not start: " + error).c_str());
    } else if (!engine.RunUntil([]() -> bool { return SceneManager::GetActiveScene()->name == "MainMenu"; }, 60 * 60)) {
      state.SkipWithError("the menu did not come");
    } else if (PlayerController* player = bench::LoadGameplayKeptGoing(engine, state)) {
      GameObject* big = GameObject::Create("BigPrefab");
      big->transform()->set_position({0, -100, 0});
      for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("Part", big);
      engine.Run(60);
      const uint64_t searchedBefore = engine.ObjectsSearched();
      for (auto _ : state) engine.Step();
      state.counters["searchedPerFrame"] =
          static_cast<double>(engine.ObjectsSearched() - searchedBefore) / static_cast<double>(state.iterations());
      state.counters["modulesPassed"] = player->ModulesPassed();
      if (player->gameOver) state.SkipWithError("the run ended while timing");
      if (SceneManager::GetActiveScene()->name != "GameplayMode") state.SkipWithError("the run left GameplayMode");
    }
  }
  Log::EndCapture();
  Veyra::ResetProcessState();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_GameplayFrameAsPlayedBesideBigPrefab)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
