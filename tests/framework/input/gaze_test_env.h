// The fixture of the gaze tests: the framework started on the simulated clock (64 frames a
// second, so real-time sums are exact), an Input the frame latches, an 800x600 screen, a
// camera with the shipped reticle under it, and a VR runtime the test switches on and off.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/input/gaze_crosshair.h"
#include "framework/input/universal_standalone_input_module.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_components.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace gazetest {

using namespace engine;

/// A runtime that is VR on whenever the test says so.
class SwitchableRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  bool on = true;
  void EnableVR(bool turnOn, Succeeded succeeded, Failed) override {
    on = turnOn;
    if (succeeded) succeeded(nullptr);
  }
  [[nodiscard]] bool IsVREnabled() const override { return on; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override { return "cardboard"; }
};

class GazeTest : public veyra_test::FrameworkTest {
 protected:
  static constexpr double FPS = 64;

  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterUIComponents();
    UIDisplay::SetSize({800, 600});
    Screen::SetResolution(800, 600);
    ASSERT_TRUE(input.LoadConfig(InputConfig::DefaultPath()));
    Input::SetCurrent(&input);
    engine->InstallSystem(std::make_unique<uitest::LatchInput>()).input = &input;
    engine->clock().SetFramesPerSecond(FPS);
  }
  void TearDown() override {
    Input::SetCurrent(nullptr);
    Screen::Reset();
    FrameworkTest::TearDown();
  }

  /// Starts the framework with `profileFields` in its build profile, VR on, and a camera with the reticle.
  void StartWithVR(const std::string& profileFields = "") {
    UseSettings(veyra_test::SettingsJson(profileFields));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    ASSERT_TRUE(RunUntilStarted());
    auto rt = std::make_unique<SwitchableRuntime>();
    runtime = rt.get();
    Veyra::VyApi::VR()->UseRuntime(std::move(rt));
    GameObject* head = GameObject::Create("Head");
    head->tag = "MainCamera";
    camera = head->AddComponent<Camera>();
    GameObject* r = InstantiatePrefab("prefabs/vr/reticle.json", head);
    ASSERT_NE(r, nullptr);
    reticle = r->GetComponent<Veyra::GazeCrosshair>();
    ASSERT_NE(reticle, nullptr);
  }

  /// A world-space canvas 3 units ahead, one unit per canvas unit.
  GameObject* MakeWorldCanvas(float distance = 3) {
    GameObject* go = GameObject::Create("World Canvas");
    go->transform()->set_position({0, 0, distance});
    go->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    go->GetComponent<RectTransform>()->sizeDelta = {8, 6};
    go->AddComponent<GraphicRaycaster>();
    return go;
  }
  /// A button of 1 x 0.5 canvas units centred at `at` on `canvas`.
  Button* MakeButton(GameObject* canvas, const std::string& name, Vector2 at) {
    GameObject* go = GameObject::Create(name, canvas);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = {1, 0.5f};
    go->AddComponent<Image>();
    Button* b = go->AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  /// An overlay canvas with a 200 x 100 button "Overlay" in the middle of the screen.
  GameObject* MakeOverlayWithButton() {
    GameObject* go = GameObject::Create("Overlay Canvas");
    go->AddComponent<Canvas>();
    go->AddComponent<GraphicRaycaster>();
    GameObject* button = GameObject::Create("Overlay", go);
    button->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    button->AddComponent<Image>();
    button->AddComponent<Button>()->onClick.AddListener([this] { clicks.push_back("Overlay"); });
    return button;
  }
  /// An event system running the gaze module in `mode`.
  Veyra::UniversalStandaloneInputModule* MakeEventSystem(Veyra::GazeMode mode) {
    GameObject* go = GameObject::Create("EventSystem");
    es = go->AddComponent<EventSystem>();
    gaze = go->AddComponent<Veyra::UniversalStandaloneInputModule>();
    gaze->mode = mode;
    gaze->forceModuleActive = true;
    return gaze;
  }
  /// Turns the head to look at world point `p` (the reticle sits on the view's axis).
  void LookAt(Vector3 p) {
    Vector3 d = (p - camera->transform()->position()).Normalized();
    camera->transform()->set_rotation(Quaternion::LookRotation(d, Vector3::up()));
  }
  void LookAway() { camera->transform()->set_eulerAngles({0, 180, 0}); }
  void Step(int frames = 1) { engine->Run(frames); }
  [[nodiscard]] float Now() const { return static_cast<float>(engine->clock().RealtimeSinceStartup()); }
  [[nodiscard]] int LogCount(const std::string& fragment) const {
    int n = 0;
    for (const LogEntry& e : Log::Captured()) n += e.Format().find(fragment) != std::string::npos;
    return n;
  }

  Input input;
  SwitchableRuntime* runtime = nullptr;
  veyra_test::SceneRef<Camera> camera{"camera"};
  veyra_test::SceneRef<Veyra::GazeCrosshair> reticle{"reticle"};
  veyra_test::SceneRef<EventSystem> es{"es"};
  veyra_test::SceneRef<Veyra::UniversalStandaloneInputModule> gaze{"gaze"};
  std::vector<std::string> clicks;
};

}  // namespace gazetest
