// Rendered-frame benchmarks' common parts: an offscreen GL context with the engine's
// renderer on its framebuffer, and the timed loop of whole engine frames, each waited for
// on the GPU through a 1-pixel read-back, with the last frame's draw counters.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"

namespace bench {

/// Creates `context` at w x h on SDL's off-screen driver; false (the benchmark skipped with the cause) when none.
inline bool CreateOffscreen(engine::OffscreenContext& context, benchmark::State& state, int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (context.Create(w, h)) return true;
  state.SkipWithError(("no GL context: " + context.error()).c_str());
  return false;
}

/// The engine's renderer, initialised and drawing to the w x h screen; null (skipped) when it fails.
inline engine::Renderer* StartRenderer(engine::Engine& engine, benchmark::State& state, int w, int h) {
  engine::Screen::SetResolution(w, h);
  engine::Renderer& renderer = engine.System<engine::RenderSystem>().renderer();
  if (!renderer.Initialise()) {
    state.SkipWithError("renderer did not initialise");
    return nullptr;
  }
  renderer.SetScreenFramebuffer(0, w, h);
  return &renderer;
}

/// Times one engine frame per iteration, finished on the GPU; returns the last frame's stats.
inline engine::RenderStats TimeFrames(benchmark::State& state, engine::Engine& engine, engine::Renderer& renderer, int w,
                                      int h) {
  engine::RenderStats last;
  for (auto _ : state) {
    engine.Step();
    engine::PixelImage pixel = renderer.ReadFramebuffer(w / 2, h / 2, 1, 1);  // waits for the frame
    benchmark::DoNotOptimize(pixel.pixels.data());
    last = renderer.stats();
  }
  return last;
}

/// Draw calls, triangles, particles, renderers drawn and culled, and frames a second.
inline void ReportDrawCounters(benchmark::State& state, const engine::RenderStats& last) {
  state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
  state.counters["triangles"] = static_cast<double>(last.triangles);
  state.counters["particles"] = static_cast<double>(last.particles);
  state.counters["drawn"] = static_cast<double>(last.renderersDrawn);
  state.counters["culled"] = static_cast<double>(last.renderersCulled);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// Saves the screen as a PNG when the environment variable `variable` names a file.
inline void SaveFrameIfAsked(engine::Renderer& renderer, const char* variable, int w, int h) {
  if (const char* png = std::getenv(variable)) (void)renderer.ReadFramebuffer(0, 0, w, h).SavePng(png);
}

}  // namespace bench
