// Particle workloads: one emitter kept full at 2,000 alpha-blended bubbles (1,000 born a
// second, two seconds of life, rising, soft round sprite) in front of one camera at
// 1280x720 in an offscreen GL context, with exponential-squared fog. BM_Particles2000 is a
// whole engine frame (simulation, sort, billboard upload, one draw call), finished on the
// GPU (a 1-pixel read-back); BM_ParticleSimulation2000 is the simulation alone, no GL.
#include <benchmark/benchmark.h>

#include "bench/offscreen_frames.h"

#include <cstdlib>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"

namespace {

using namespace engine;

ParticleSystem* MakeBubbles() {
  GameObject* go = GameObject::Create("bubbles");
  go->SetActive(false);
  go->transform()->set_position({0, -4, 10});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->randomSeed = 11;
  ps->maxParticles = 2000;
  ps->emissionRate = 1000;
  ps->startLifetimeMin = ps->startLifetimeMax = 2;
  ps->shape = ParticleShape::Box;
  ps->shapeExtents = {8, 0.5f, 6};
  ps->gravity = {0, 2, 0};
  ps->startSpeedMin = 0;
  ps->startSpeedMax = 0.5f;
  ps->startSizeMin = 0.1f;
  ps->startSizeMax = 0.4f;
  ps->startColor = Color(0.8f, 0.95f, 1, 0.7f);
  ps->endColor = Color(0.8f, 0.95f, 1, 0);
  go->SetActive(true);
  return ps;
}

void BM_Particles2000(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  {
    Engine engine;
    Renderer* started = bench::StartRenderer(engine, state, W, H);
    if (!started) return;
    Renderer& renderer = *started;
    RenderSettings::Reset();
    RenderSettings::set_fog(true);
    RenderSettings::set_fogMode(FogMode::ExponentialSquared);
    RenderSettings::set_fogDensity(0.02f);
    RenderSettings::set_fogColor(Color(0.05f, 0.25f, 0.35f, 1));
    ParticleSystem* bubbles = MakeBubbles();
    auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = RenderSettings::fogColor();
    engine.Run(150);  // fill the pool
    const RenderStats last = bench::TimeFrames(state, engine, renderer, W, H);
    state.counters["particles"] = static_cast<double>(last.particles);
    state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
    if (bubbles->particleCount() < 1900) state.SkipWithError("the emitter did not stay full");
    RenderSettings::Reset();
    renderer.Shutdown();
  }
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleSimulation2000(benchmark::State& state) {
  Engine engine;
  ParticleSystem* bubbles = MakeBubbles();
  engine.Run(150);
  for (auto _ : state) engine.Step();
  state.counters["particles"] = static_cast<double>(bubbles->particleCount());
  if (bubbles->particleCount() < 1900) state.SkipWithError("the emitter did not stay full");
}
BENCHMARK(BM_ParticleSimulation2000)->Unit(benchmark::kMicrosecond);

}  // namespace
