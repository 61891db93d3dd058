// One rendered frame of the shipped "GameplayMode" scene at 1280x720 offscreen (llvmpipe
// here): the whole underwater look (fog, lights, sand and caustics, plants, kelp, rocks,
// fish, bubbles and drift), the track's modules with their pick-ups and obstacles, the jet,
// the effect sphere and the HUD canvas; logic, physics, drawing and the UI pass, finished on
// the GPU through a 1-pixel read-back. The run is kept going (no oxygen drain, hit volumes
// that report to nobody) so every frame flies on. GAMEPLAY_BENCH_PNG=<file> saves the last frame.
#include <benchmark/benchmark.h>

#include "bench/offscreen_frames.h"
#include "bench/rendered_gameplay.h"

namespace {

using namespace engine;

void BM_RenderGameplayMode(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  bench::WithRenderedGameplay(state, "veyra-bench-gameplay-render", W, H, [&](Engine& engine, Renderer& renderer, PlayerController&) {
    // Ten seconds in: uploads done, emitters full, shader variants compiled.
    for (int i = 0; i < 600; ++i) engine.Step();
    benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
    const RenderStats last = bench::TimeFrames(state, engine, renderer, W, H);
    bench::SaveFrameIfAsked(renderer, "GAMEPLAY_BENCH_PNG", W, H);
    bench::ReportDrawCounters(state, last);
  });
}
BENCHMARK(BM_RenderGameplayMode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
