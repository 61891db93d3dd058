// Rendering workload: a 500-object lit, fogged scene (boxes and spheres, four materials,
// a directional and a point light) drawn by one camera at 1280x720 in an offscreen GL
// context, with a UI overlay (a HUD of text lines, a bar with a fill and a button) on top.
// One iteration is one whole engine frame (the render and UI systems draw it), finished
// on the GPU (glFinish through a 1-pixel read-back), so the time is what a frame costs.
// BM_RenderLitFoggedScene500Stereo adds a world-space sign and draws the scene mono or
// through the engine's "split" and "cardboard" XR devices.
// Spheres have the tessellation a phone game gives small objects (16 x 12); boxes 12
// triangles. Counters: draw calls, triangles and state changes of the 3D pass.
#include <benchmark/benchmark.h>

#include "bench/offscreen_frames.h"

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/text/ui_render_system.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace {

using namespace engine;

// The scene: 500 lit, fogged objects down a corridor, two lights, a camera and the HUD.
void BuildScene500() {
  RenderSettings::Reset();
  RenderSettings::set_fog(true);
  RenderSettings::set_fogMode(FogMode::ExponentialSquared);
  RenderSettings::set_fogDensity(0.02f);
  RenderSettings::set_fogColor(Color(0.05f, 0.25f, 0.35f, 1));

  std::shared_ptr<Mesh> meshes[2] = {Mesh::Box(), Mesh::Sphere(0.5f, 16, 12)};
  std::shared_ptr<Material> materials[4];
  const Color colors[4] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.8f, 0.4f, 1}, {0.3f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
  for (int i = 0; i < 4; ++i) {
    materials[i] = std::make_shared<Material>("Lit/Fog");
    materials[i]->set_color(colors[i]);
    materials[i]->SetFloat("_Glossiness", 0.2f * static_cast<float>(i));
  }
  Rng random(7);
  for (int i = 0; i < 500; ++i) {
    GameObject* go = GameObject::Create("object " + std::to_string(i));
    // A corridor in front of the camera, as the runner's track is.
    go->transform()->set_position({random.Range(-12.0f, 12.0f), random.Range(-6.0f, 6.0f), random.Range(2.0f, 80.0f)});
    go->transform()->set_rotation(Quaternion::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0));
    go->AddComponent<MeshFilter>()->sharedMesh = meshes[i % 2];
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(materials[(i / 2) % 4]);
  }
  GameObject* sun = GameObject::Create("sun");
  sun->transform()->set_rotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>();
  GameObject* lamp = GameObject::Create("lamp");
  lamp->transform()->set_position({0, 2, 10});
  auto* point = lamp->AddComponent<Light>();
  point->type = LightType::Point;
  point->range = 15;
  GameObject* camObject = GameObject::Create("camera");
  camObject->tag = "MainCamera";
  auto* camera = camObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = RenderSettings::fogColor();
  camera->farClipPlane = 200;

  // The overlay: a HUD as the game shows it.
  GameObject* hud = GameObject::Create("HUD");
  hud->AddComponent<Canvas>();
  auto element = [hud](const char* name, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, hud);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
  };
  const char* lines[] = {"Score 12840", "Level 7", "Speed 42 km/h", "Oxygen"};
  for (int i = 0; i < 4; ++i) {
    Text* t = element(lines[i], {20, 680 - 36.0f * static_cast<float>(i)}, {400, 32})->AddComponent<Text>();
    t->text = lines[i];
    t->fontSize = 24;
  }
  element("Oxygen Back", {20, 520}, {300, 20})->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  Image* bar = element("Oxygen Fill", {20, 520}, {300, 20})->AddComponent<Image>();
  bar->type = Image::Type::Filled;
  bar->set_fillAmount(0.6f);
  bar->color = Color(0.2f, 0.8f, 1, 1);
  element("Pause", {1140, 640}, {120, 60})->AddComponent<Image>()->color = Color(0.8f, 0.3f, 0.2f, 1);
  Text* label = element("Pause Label", {1140, 640}, {120, 60})->AddComponent<Text>();
  label->text = "Pause";
  label->fontSize = 22;
  label->alignment = TextAnchor::MiddleCenter;
}

// Times whole frames of the 500-object scene at 1280x720; `prepare` adds to the scene
// (before the first, untimed frame) and `report` reads the last frame's stats.
template <class Prepare, class Report>
void TimeScene500(benchmark::State& state, Prepare prepare, Report report) {
  constexpr int W = 1280, H = 720;
  OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  Engine engine;
  Renderer* started = bench::StartRenderer(engine, state, W, H);
  if (!started) return;
  Renderer& renderer = *started;
  UIRenderSystem::Install(engine);
  BuildScene500();
  prepare(engine);
  engine.Step();  // first frame: uploads and glyphs
  report(bench::TimeFrames(state, engine, renderer, W, H));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  RenderSettings::Reset();
  renderer.Shutdown();
}

void BM_RenderLitFoggedScene500(benchmark::State& state) {
  TimeScene500(
      state, [](Engine&) {},
      [&](const RenderStats& last) {
        state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
        state.counters["triangles"] = static_cast<double>(last.triangles);
        state.counters["state_changes"] = static_cast<double>(last.stateChanges);
      });
}
BENCHMARK(BM_RenderLitFoggedScene500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A world-space sign: a panel with two lines of text, 3 x 1.2 units, 6 units ahead.
void AddSign() {
  GameObject* sign = GameObject::Create("Sign");
  sign->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  sign->GetComponent<RectTransform>()->sizeDelta = {300, 120};
  sign->transform()->set_position({0, 1.5f, 6});
  sign->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  GameObject* panel = GameObject::Create("Panel", sign);
  panel->AddComponent<RectTransform>()->sizeDelta = {300, 120};
  panel->AddComponent<Image>()->color = Color(0.1f, 0.2f, 0.3f, 0.8f);
  const char* lines[] = {"Depth 42 m", "Best 12840"};
  for (int i = 0; i < 2; ++i) {
    GameObject* go = GameObject::Create(lines[i], sign);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {280, 50};
    rt->anchoredPosition = {0, i ? -28.0f : 28.0f};
    Text* t = go->AddComponent<Text>();
    t->text = lines[i];
    t->fontSize = 32;
    t->alignment = TextAnchor::MiddleCenter;
  }
}

// The same scene with the sign in it, drawn mono (0), by the engine's "split" device (1) or
// by its "cardboard" device (2): what the per-eye passes, their UI passes and the lens
// composition cost.
void BM_RenderLitFoggedScene500Stereo(benchmark::State& state) {
  const char* devices[] = {"None", "split", "cardboard"};
  const auto mode = static_cast<size_t>(state.range(0));
  TimeScene500(
      state,
      [&](Engine& engine) {
        AddSign();
        XRSettings::LoadDeviceByName(devices[mode]);
        engine.Step();  // the device loads between frames
        XRSettings::set_enabled(mode != 0);
      },
      [&](const RenderStats& last) {
        state.SetLabel(devices[mode]);
        state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
        state.counters["passes"] = static_cast<double>(last.cameras);
        XRSettings::set_enabled(false);
      });
}
BENCHMARK(BM_RenderLitFoggedScene500Stereo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
