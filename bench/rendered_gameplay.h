// The shipped "GameplayMode" drawn offscreen with its UI and its run kept going, for the
// rendered-frame benchmarks: set-up, the benchmark's own body, then the clean-up (renderer,
// log capture, render settings, game state, preferences), which runs also when set-up fails
// and the benchmark is skipped.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "bench/gameplay_scene.h"
#include "bench/offscreen_frames.h"
#include "game/game_components.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/text/ui_render_system.h"

namespace bench {

/// Calls body(engine, renderer, player) with GameplayMode loaded at w x h (seed 5, preferences
/// in the scratch folder `scratch`); skips the benchmark when the run ended while it timed.
template <class Body>
void WithRenderedGameplay(benchmark::State& state, const std::string& scratch, int w, int h, Body&& body) {
  engine::OffscreenContext context;
  if (!CreateOffscreen(context, state, w, h)) return;
  UseScratchDataAndAssets(scratch);
  RegisterGameComponents();
  engine::RegisterUIComponents();
  engine::Log::BeginCapture();
  {
    engine::Engine engine;
    engine::Random::InitState(5);
    engine::InstallRuntimeSystems(engine, engine::HttpNetwork());
    if (!engine.System<engine::InputSystem>().input().LoadConfig(engine::InputConfig::DefaultPath())) {
      state.SkipWithError("the input configuration did not load");
    } else if (engine::Renderer* renderer = StartRenderer(engine, state, w, h)) {
      engine::UIRenderSystem::Install(engine);
      if (PlayerController* player = LoadGameplayKeptGoing(engine, state)) {
        body(engine, *renderer, *player);
        if (player->gameOver) state.SkipWithError("the run ended while timing");
      }
      renderer->Shutdown();
    }
  }
  engine::Log::EndCapture();
  engine::RenderSettings::Reset();
  engine::PlayerPrefs::Reset();
}

}  // namespace bench
