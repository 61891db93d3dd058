// The underwater look drawn at 1280x720 offscreen: the environment (fog, two lights, sand,
// two caustic layers, plants, kelp, rocks, three fish schools, bubbles and drift), the
// player's jet with its hands, the effect sphere, and the six modules of a fresh track, as
// the preview prefab lays them out. One iteration is one whole engine frame (logic and
// drawing), finished on the GPU through a 1-pixel read-back. LOOK_BENCH_PNG=<file> saves
// the last frame; LOOK_BENCH_HIDE (below) hides parts to see what they cost. Counters: draw calls, triangles, particles, renderers drawn and culled.
#include <benchmark/benchmark.h>

#include "bench/offscreen_frames.h"

#include <cstdlib>
#include <string>

#include "game/game_components.h"
#include "game/look/look_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"

namespace {

using namespace engine;

void BM_RenderUnderwaterLook(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  {
    Engine engine;
    Renderer* started = bench::StartRenderer(engine, state, W, H);
    if (!started) return;
    Renderer& renderer = *started;
    RenderSettings::Reset();
    RegisterGameComponents();
    RegisterLookComponents();
    SceneBuilder builder;
    if (!builder.Parse(R"({ "objects": [ { "prefab": "prefabs/look/look-preview.json" } ] })", "look-bench")) {
      state.SkipWithError("preview did not parse");
      return;
    }
    builder.BuildSome(engine.ActiveScene(), 100000);
    builder.Activate();
    // LOOK_BENCH_HIDE=Caustics,Fish hides those objects (by name, anywhere): what each costs.
    if (const char* hide = std::getenv("LOOK_BENCH_HIDE")) {
      std::string names = std::string(hide) + ",";
      for (size_t at = 0, comma; (comma = names.find(',', at)) != std::string::npos; at = comma + 1)
        if (GameObject* go = GameObject::Find(names.substr(at, comma - at))) go->SetActive(false);
    }
    for (int i = 0; i < 30; ++i) engine.Step();  // uploads
    // Ten seconds of water, as a run has after its start: the emitters are full.
    for (int i = 0; i < 100; ++i)
      for (ParticleSystem* ps : ParticleSystem::allSystems()) ps->Simulate(0.1f);
    // Two frames drawn to the end before timing: llvmpipe compiles its shader variants then,
    // which with few rasteriser threads costs the first frames most of a second.
    for (int i = 0; i < 2; ++i) {
      engine.Step();
      benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
    }

    const RenderStats last = bench::TimeFrames(state, engine, renderer, W, H);
    bench::SaveFrameIfAsked(renderer, "LOOK_BENCH_PNG", W, H);
    bench::ReportDrawCounters(state, last);
    state.counters["mesh_uploads"] = static_cast<double>(last.meshUploads);
    state.counters["texture_uploads"] = static_cast<double>(last.textureUploads);
    RenderSettings::Reset();
    renderer.Shutdown();
  }
}
BENCHMARK(BM_RenderUnderwaterLook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
