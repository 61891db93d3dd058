// The stereo renderer's costs: one frame of the shipped "GameplayMode" at 1280x720
// offscreen, mono (the view as it plays on the screen) beside stereo (the same view through
// the LensVR runtime and the shipped rig: two eyes into a texture of the eye images' own
// size, then both halves composed: copied straight for a flat lens, through the lens pass
// otherwise) and stereo with the usual fixed
// 2048x1024 texture, each finished on the GPU; head-to-photon in frames (a gyroscope
// turn fed between two frames, to the first frame whose pixels show it); and the distortion
// meshes of one layout (two eyes, 21 x 21 vertices each), made only when the layout changes.
// The StereoOverMono pair alternates mono and stereo frames in one run, so a changing
// machine load falls on both alike: its ratio is the figure to compare with the goal.
// MultisampledOverSingle alternates stereo frames whose eyes draw single-sampled and
// multisampled (2 or 4 samples), for the cost of smooth panel edges.
// STEREO_BENCH_PNG=<file> saves the last stereo frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/offscreen_frames.h"
#include "bench/rendered_gameplay.h"
#include "framework/vr/vr_system_lens_vr.h"
#include "game/game_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/render/texture_cache.h"
#include "platform/gfx/text/ui_render_system.h"
#include "stereo/lens_barrel_mesh.h"
#include "stereo/lens_controller.h"
#include "stereo/lens_device.h"
#include "stereo/stereo_components.h"

namespace {

using namespace engine;

constexpr int W = 1280, H = 720;

// Switches VR on over `camera` as the LensVR runtime does; the rig, or null (skipped).
Veyra::LensController* StereoOn(Veyra::VRSystemLensVR& runtime, Camera* camera, benchmark::State& state) {
  if (!camera) {
    state.SkipWithError("no VR camera");
    return nullptr;
  }
  runtime._systemEnabled = true;
  runtime.Start(camera);
  auto* rig = dynamic_cast<Veyra::LensController*>(runtime._controller.Get());
  if (!rig) state.SkipWithError("the LensVR runtime built no stereo rig");
  return rig;
}

enum class View { Mono, Stereo, StereoFixedTexture };

void GameplayFrame(benchmark::State& state, View kind) {
  const bool stereo = kind != View::Mono;
  Veyra::RegisterStereoComponents();
  bench::WithRenderedGameplay(state, "veyra-bench-stereo", W, H, [&](Engine& engine, Renderer& renderer, PlayerController&) {
    Veyra::VRSystemLensVR runtime;
    Veyra::LensController* rig = stereo ? StereoOn(runtime, Camera::main(), state) : nullptr;
    if (stereo && !rig) return;
    if (kind == View::StereoFixedTexture) {
      rig->sourceMatchesLayout = false;  // the usual 2048 x 1024
      rig->ClearDirty();
    }
    for (int i = 0; i < 600; ++i) engine.Step();  // uploads done, emitters full, shaders compiled
    benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
    const RenderStats last = bench::TimeFrames(state, engine, renderer, W, H);
    if (stereo) bench::SaveFrameIfAsked(renderer, "STEREO_BENCH_PNG", W, H);
    bench::ReportDrawCounters(state, last);
  });
}

void BM_GameplayMonoFrame(benchmark::State& state) { GameplayFrame(state, View::Mono); }
void BM_GameplayStereoFrame(benchmark::State& state) { GameplayFrame(state, View::Stereo); }
void BM_GameplayStereoFrameFixedTexture(benchmark::State& state) { GameplayFrame(state, View::StereoFixedTexture); }
BENCHMARK(BM_GameplayMonoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameplayStereoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameplayStereoFrameFixedTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mono and stereo frames of one run, alternating (VR switched through the runtime before
// each frame), so both see the same scene and the same machine load: each iteration times
// one of each. Counters: their mean milliseconds and the ratio. One row per preset (the rig
// as shipped: 4 samples, the eye texture at the eye images' size, scale 1), and rows with
// the eyes single-sampled (mono draws single-sampled: those compare like with like), with
// the eye texture at 0.75 and 0.5 of the eye images' pixels, with DEFAULT drawn through the
// lens pass instead of copied, and with the usual fixed 2048 x 1024 eye texture.
struct StereoRow {
  Veyra::Device device = Veyra::Device::DEFAULT;
  int samples = 4;
  bool fixedTexture = false;
  float scale = 1;
  bool copyWhenFlat = true;
};

void StereoOverMono(benchmark::State& state, StereoRow row) {
  Veyra::RegisterStereoComponents();
  bench::WithRenderedGameplay(state, "veyra-bench-stereo", W, H, [&](Engine& engine, Renderer& renderer, PlayerController&) {
    Veyra::VRSystemLensVR runtime;
    Veyra::LensController* rig = StereoOn(runtime, Camera::main(), state);
    if (!rig) return;
    rig->sourceMatchesLayout = !row.fixedTexture;
    rig->antiAliasing = row.samples;
    rig->eyeTextureScale = row.scale;
    rig->copyEyesWhenFlat = row.copyWhenFlat;
    rig->SetDevice(row.device);
    auto frame = [&](bool stereo) {
      runtime.EnableVR(stereo);
      const auto start = std::chrono::steady_clock::now();
      engine.Step();
      benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 300; ++i) (void)frame(i % 2 == 1);  // uploads, emitters, shaders
    double mono = 0, stereo = 0;
    for (auto _ : state) {
      mono += frame(false);
      stereo += frame(true);
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["mono_ms"] = mono / n;
    state.counters["stereo_ms"] = stereo / n;
    state.counters["stereo_over_mono"] = mono > 0 ? stereo / mono : 0;
    state.counters["eye_texels"] = static_cast<double>(rig->srcTex->width()) * rig->srcTex->height();
    state.counters["samples"] = renderer.textures().Samples(rig->srcTex.get());
    state.counters["copied"] = rig->LastCompositionCopied() ? 1 : 0;
  });
}

const bool STEREO_ROWS = [] {
  using Veyra::Device;
  const struct {
    const char* name;
    StereoRow row;
  } rows[] = {
      {"BM_GameplayStereoOverMono/DEFAULT", {Device::DEFAULT}},
      {"BM_GameplayStereoOverMono/CARDBOARD", {Device::CARDBOARD}},
      {"BM_GameplayStereoOverMono/ALTERGAZE", {Device::ALTERGAZE}},
      {"BM_GameplayStereoOverMono/FIREFLY", {Device::FIREFLY}},
      {"BM_GameplayStereoOverMono/DEFAULT/samples:1", {Device::DEFAULT, 1}},
      {"BM_GameplayStereoOverMono/CARDBOARD/samples:1", {Device::CARDBOARD, 1}},
      {"BM_GameplayStereoOverMono/DEFAULT/scale:0.75", {Device::DEFAULT, 4, false, 0.75f}},
      {"BM_GameplayStereoOverMono/DEFAULT/scale:0.5", {Device::DEFAULT, 4, false, 0.5f}},
      {"BM_GameplayStereoOverMono/CARDBOARD/scale:0.75", {Device::CARDBOARD, 4, false, 0.75f}},
      {"BM_GameplayStereoOverMono/CARDBOARD/scale:0.5", {Device::CARDBOARD, 4, false, 0.5f}},
      {"BM_GameplayStereoOverMono/DEFAULT/lens-pass", {Device::DEFAULT, 4, false, 1, false}},
      {"BM_GameplayStereoOverMonoFixedTexture/DEFAULT", {Device::DEFAULT, 4, true}},
  };
  for (const auto& r : rows)
    benchmark::RegisterBenchmark(r.name, [row = r.row](benchmark::State& state) { StereoOverMono(state, row); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(200);
  return true;
}();

// The cost of smooth edges: stereo frames with the eyes drawn into a single-sampled texture
// and into one of `samples` samples per pixel (the shipped rig takes 4), alternating in one
// run as StereoOverMono does. Both textures stay on the GPU; each frame the rig draws into
// and composes from one of them. Counters: mean milliseconds of each and their ratio.
void BM_GameplayStereoMultisampledOverSingle(benchmark::State& state) {
  Veyra::RegisterStereoComponents();
  const int samples = static_cast<int>(state.range(0));
  bench::WithRenderedGameplay(state, "veyra-bench-stereo", W, H, [&](Engine& engine, Renderer& renderer, PlayerController&) {
    Veyra::VRSystemLensVR runtime;
    Veyra::LensController* rig = StereoOn(runtime, Camera::main(), state);
    if (!rig) return;
    const std::shared_ptr<RenderTexture> single = rig->srcTex;
    single->antiAliasing = 1;
    auto multi = std::make_shared<RenderTexture>(single->width(), single->height(), single->depth());
    multi->antiAliasing = samples;
    multi->Create();
    auto frame = [&](const std::shared_ptr<RenderTexture>& eyes) {
      rig->srcTex = eyes;
      for (Camera* eye : rig->GetCameras()) eye->targetTexture = eyes.get();
      const auto start = std::chrono::steady_clock::now();
      engine.Step();
      benchmark::DoNotOptimize(renderer.ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 300; ++i) (void)frame(i % 2 == 1 ? multi : single);  // uploads, emitters, shaders
    double one = 0, many = 0;
    for (auto _ : state) {
      one += frame(single);
      many += frame(multi);
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["single_ms"] = one / n;
    state.counters["multisampled_ms"] = many / n;
    state.counters["multisampled_over_single"] = one > 0 ? many / one : 0;
    state.counters["samples"] = renderer.textures().Samples(multi.get());
  });
}
BENCHMARK(BM_GameplayStereoMultisampledOverSingle)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

GameObject* Panel(const char* name, Vector3 position, Quaternion rotation, Color color) {
  GameObject* go = GameObject::Create(name);
  go->transform()->set_position(position);
  go->transform()->set_rotation(rotation);
  go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad(4, 4);
  auto material = std::make_shared<Material>(std::string("Unlit/Color"));
  material->set_color(color);
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
  return go;
}

// Each iteration turns the head 90 degrees by the gyroscope (fed between frames, as the
// device reports it) and steps frames until the left eye's centre shows what lies that way.
void BM_StereoHeadToPhoton(benchmark::State& state) {
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  Veyra::RegisterStereoComponents();
  Log::BeginCapture();
  {
    Engine engine;
    InstallRuntimeSystems(engine, HttpNetwork());
    Input& input = engine.System<InputSystem>().input();
    input.SetGyroPresent(true);
    Renderer* renderer = bench::StartRenderer(engine, state, W, H);
    if (!renderer) return;
    Panel("Ahead", {0, 0, 5}, Quaternion::identity(), Color::white());
    Panel("Right", {5, 0, 0}, Quaternion::Euler(0, 90, 0), Color::red());
    GameObject* head = GameObject::Create("Head");
    head->tag = "MainCamera";
    auto* camera = head->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    Veyra::VRSystemLensVR runtime;
    Veyra::LensController* rig = StereoOn(runtime, camera, state);
    if (!rig) return;
    for (int i = 0; i < 5; ++i) engine.Step();
    // The left eye's lens centre on the screen.
    const int x = static_cast<int>(rig->rectLeft.x + rig->rectLeft.width * 0.5f);
    const int y = static_cast<int>(rig->rectLeft.y + rig->rectLeft.height * 0.5f);
    int64_t turns = 0, frames = 0, worst = 0;
    bool right = false;
    for (auto _ : state) {
      right = !right;
      input.SetGyroAttitude(right ? Quaternion::Euler(0, 90, 0) : Quaternion::identity());
      int64_t n = 0;
      for (;;) {
        engine.Step();
        ++n;
        const Color32 c = renderer->ReadFramebuffer(x, y, 1, 1).At(0, 0);
        const bool shows = right ? (c.r > 200 && c.g < 60) : (c.r > 200 && c.g > 200);
        if (shows || n >= 10) break;
      }
      ++turns;
      frames += n;
      worst = std::max(worst, n);
    }
    state.counters["frames_to_photon"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, turns));
    state.counters["worst_frames"] = static_cast<double>(worst);
    if (worst >= 10) state.SkipWithError("a turn never showed within 10 frames");
    renderer->Shutdown();
  }
  Log::EndCapture();
}
BENCHMARK(BM_StereoHeadToPhoton)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work of one layout change: both eyes' meshes for a distorting preset.
void BM_LensMeshGeneration(benchmark::State& state) {
  Veyra::LensConfig config = Veyra::LensDevice::GetConfig(Veyra::Device::CARDBOARD);
  config.DPI = 264;
  config.screenWidthPix = W;
  config.screenHeightPix = H;
  const Veyra::LensBarrelMesh builder(config);
  for (auto _ : state) {
    auto left = builder.GenerateMesh(20, 20, true);
    auto right = builder.GenerateMesh(20, 20, false);
    benchmark::DoNotOptimize(left->vertices.data());
    benchmark::DoNotOptimize(right->vertices.data());
  }
}
BENCHMARK(BM_LensMeshGeneration)->Unit(benchmark::kMicrosecond);

}  // namespace
