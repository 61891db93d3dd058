// One rendered frame of the shipped "GameplayMode" scene at 1280x720 offscreen (llvmpipe
// here): the whole underwater look (fog, lights, sand and caustics, plants, kelp, rocks,
// fish, bubbles and drift), the track's modules with their pick-ups and obstacles, the jet,
// the effect sphere and the HUD canvas; logic, physics, drawing and the UI pass, finished on
// the GPU through a 1-pixel read-back. The run is kept going (no oxygen drain, hit volumes
// that report to nobody) so every frame flies on. GAMEPLAY_BENCH_PNG=<file> saves the last frame.
#include <benchmark/benchmark.h>

#include "bench/gameplay_scene.h"
#include "bench/offscreen_frames.h"


#include "game/game_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/text/ui_render_system.h"

namespace {

using namespace engine;

void BM_RenderGameplayMode(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  bench::UseScratchDataAndAssets("veyra-bench-gameplay-render");
  RegisterGameComponents();
  RegisterUIComponents();
  Log::BeginCapture();
  {
    Engine engine;
    Random::InitState(5);
    InstallRuntimeSystems(engine);
    if (!engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath())) {
      state.SkipWithError("the input configuration did not load");
      return;
    }
    Renderer* renderer = bench::StartRenderer(engine, state, W, H);
    if (!renderer) return;
    UIRenderSystem::Install(engine);
    PlayerController* player = bench::LoadGameplayKeptGoing(engine, state);
    if (!player) return;
    // Ten seconds in: uploads done, emitters full, shader variants compiled.
    for (int i = 0; i < 600; ++i) engine.Step();
    benchmark::DoNotOptimize(renderer->ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
    const RenderStats last = bench::TimeFrames(state, engine, *renderer, W, H);
    bench::SaveFrameIfAsked(*renderer, "GAMEPLAY_BENCH_PNG", W, H);
    bench::ReportDrawCounters(state, last);
    if (player->gameOver) state.SkipWithError("the run ended while timing");
    renderer->Shutdown();
  }
  Log::EndCapture();
  RenderSettings::Reset();
  ResetGameProcessState();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_RenderGameplayMode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
