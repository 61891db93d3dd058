// The shipped experience scenes drawn at 1280x720 offscreen, as a player in normal mode sees
// them: the scene loaded with its UI, the view turned by a steady yaw each frame so every
// direction is timed, one whole engine frame per iteration, finished on the GPU.
// EXPERIENCE_BENCH_PNG=<prefix> then saves views in six directions (ahead, right, behind,
// left, up, down) as <prefix>-<scene>-<view>.png; EXPERIENCE_BENCH_HIDE (below) hides parts
// to see what they cost. Counters: draw calls, triangles, particles, renderers drawn and culled.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/gameplay_scene.h"
#include "bench/offscreen_frames.h"
#include "game/camera/camera_rotation.h"
#include "game/game_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/text/ui_render_system.h"

namespace {

using namespace engine;

const char* const SCENES[] = {"ExperienceReef", "ExperienceKelp", "ExperienceDeep", "ExperienceWreck"};

void BM_RenderExperience(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  const std::string scene = SCENES[state.range(0)];
  state.SetLabel(scene);
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  bench::UseScratchDataAndAssets("veyra-experience-bench");
  RegisterGameComponents();
  RegisterUIComponents();
  Log::BeginCapture();
  {
    Engine engine;
    Random::InitState(5);
    InstallRuntimeSystems(engine, HttpNetwork());
    Renderer* renderer = nullptr;
    if (!engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath())) {
      state.SkipWithError("the input configuration did not load");
    } else if ((renderer = bench::StartRenderer(engine, state, W, H)) != nullptr) {
      UIRenderSystem::Install(engine);
      Veyra::RegisterCoreComponents();  // the scene's VR viewer, reticle and gaze buttons
      SceneManager::SetBuildList(BuildList::Load());
      if (!SceneManager::LoadScene(scene)) state.SkipWithError((scene + " did not load").c_str());
    }
    Camera* camera = nullptr;
    if (renderer && !state.error_occurred()) {
      engine.Run(3);
      camera = Camera::main();
      if (!camera) state.SkipWithError("no main camera");
    }
    if (camera) {
      // The view is turned here, not by a drag: the benchmark measures drawing, not input.
      if (auto* drag = camera->gameObject()->GetComponent<CameraRotation>()) drag->set_enabled(false);
      Transform* view = camera->transform();
      // EXPERIENCE_BENCH_HIDE=Caustics A,School hides those objects (by name, anywhere): what each costs.
      if (const char* hide = std::getenv("EXPERIENCE_BENCH_HIDE")) {
        std::string names = std::string(hide) + ",";
        for (size_t at = 0, comma; (comma = names.find(',', at)) != std::string::npos; at = comma + 1)
          if (GameObject* go = GameObject::Find(names.substr(at, comma - at))) go->SetActive(false);
      }
      // Ten seconds in the scene: the emitters are full, the uploads done.
      for (int i = 0; i < 100; ++i)
        for (ParticleSystem* ps : ParticleSystem::allSystems()) ps->Simulate(0.1f);
      for (int i = 0; i < 2; ++i) {
        engine.Step();
        benchmark::DoNotOptimize(renderer->ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
      }
      RenderStats last;
      float yaw = 0;
      for (auto _ : state) {
        yaw = yaw >= 359.0f ? 0.0f : yaw + 1.0f;
        view->set_localEulerAngles({0, yaw, 0});
        engine.Step();
        benchmark::DoNotOptimize(renderer->ReadFramebuffer(W / 2, H / 2, 1, 1).pixels.data());
        last = renderer->stats();
      }
      bench::ReportDrawCounters(state, last);
      if (const char* prefix = std::getenv("EXPERIENCE_BENCH_PNG")) {
        struct View {
          const char* name;
          float pitch, yaw;
        };
        // Pitch up is negative: the engine turns +x downwards.
        constexpr View VIEWS[] = {{"ahead", 0, 0}, {"right", 0, 90},  {"behind", 0, 180},
                                  {"left", 0, 270}, {"up", -45, 30}, {"down", 40, 20}};
        for (const View& v : VIEWS) {
          view->set_localEulerAngles({v.pitch, v.yaw, 0});
          engine.Step();
          const std::string png = std::string(prefix) + "-" + scene + "-" + v.name + ".png";
          (void)renderer->ReadFramebuffer(0, 0, W, H).SavePng(png);
        }
      }
    }
    if (renderer) renderer->Shutdown();
  }
  Log::EndCapture();
  RenderSettings::Reset();
  PlayerPrefs::Reset();
}
BENCHMARK(BM_RenderExperience)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
