// One rendered frame of the shipped "GameplayMode" scene at 1280x720 offscreen (llvmpipe
// here): the whole underwater look (fog, lights, sand and caustics, plants, kelp, rocks,
// fish, bubbles and drift), the track's modules with their pick-ups and obstacles, the jet,
// the effect sphere and the HUD canvas; logic, physics, drawing and the UI pass, finished on
// the GPU through a 1-pixel read-back. The run is kept going (no oxygen drain, hit volumes
// that report to nobody) so every frame flies on. GAMEPLAY_BENCH_PNG=<file> saves the last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game_components.h"
#include "game/runner/hit_collider_script.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/text/ui_render_system.h"

namespace {

using namespace engine;

void BM_RenderGameplayMode(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  constexpr int W = 1280, H = 720;
  OffscreenContext context;
  if (!context.Create(W, H)) {
    state.SkipWithError(("no GL context: " + context.error()).c_str());
    return;
  }
  const std::string data = (std::filesystem::temp_directory_path() / "veyra-bench-gameplay-render").string();
  std::filesystem::create_directories(data);
  Paths::SetDataFolder(data);
  PlayerPrefs::UseFile(Paths::Join(data, "prefs.json"));
  if (!std::filesystem::exists(Paths::Join(Paths::AssetsFolder(), "scenes/build-list.json")))
    Paths::SetAssetsFolder((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
  RegisterGameComponents();
  RegisterUIComponents();
  Log::BeginCapture();
  {
    Engine engine;
    Random::InitState(5);
    Screen::SetResolution(W, H);
    InstallRuntimeSystems(engine);
    if (!engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath())) {
      state.SkipWithError("the input configuration did not load");
      return;
    }
    RenderSystem& render = engine.System<RenderSystem>();
    Renderer& renderer = render.renderer();
    if (!renderer.Initialise()) {
      state.SkipWithError("renderer did not initialise");
      return;
    }
    renderer.SetScreenFramebuffer(0, W, H);
    UIRenderSystem::Install(engine);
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
    // Ten seconds in: uploads done, emitters full, shader variants compiled.
    for (int i = 0; i < 600; ++i) engine.Step();
    benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
    RenderStats last;
    for (auto _ : state) {
      engine.Step();
      PixelImage pixel = renderer.ReadFramebuffer(W / 2, H / 2, 1, 1);  // waits for the frame
      benchmark::DoNotOptimize(pixel.pixels.data());
      last = renderer.stats();
    }
    if (const char* png = std::getenv("GAMEPLAY_BENCH_PNG")) renderer.ReadFramebuffer(0, 0, W, H).SavePng(png);
    state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
    state.counters["triangles"] = static_cast<double>(last.triangles);
    state.counters["particles"] = static_cast<double>(last.particles);
    state.counters["drawn"] = static_cast<double>(last.renderersDrawn);
    state.counters["culled"] = static_cast<double>(last.renderersCulled);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (player->gameOver) state.SkipWithError("the run ended while timing");
    renderer.Shutdown();
  }
  Log::EndCapture();
  RenderSettings::Reset();
  ResetGameProcessState();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_RenderGameplayMode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
