// The fixture of the scene-flow tests: the experience-ad fixture with the game's components
// registered, the flow's shipped scenes in the build list (the menu and the levels stand in
// as the empty start scene), a keyboard the test presses, and button clicks by object name.
#pragma once
#include <string>

#include "framework/vr/vr_system.h"
#include "game/game_components.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/button.h"
#include "tests/framework/ads/detour_test_env.h"

namespace veyra_test {

/// A VR runtime that switches at once, for the VR paths on a machine without VR.
class InstantVRRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  bool on = false;
  void EnableVR(bool turnOn, Succeeded succeeded, Failed) override {
    on = turnOn;
    if (succeeded) succeeded(nullptr);
  }
  [[nodiscard]] bool IsVREnabled() const override { return on; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override { return "cardboard"; }
};

class FlowTest : public DetourTest {
 protected:
  /// Every scene of the flow, as shipped.
  static constexpr const char* FLOW_SCENES[] = {"experience-ad",  "SwitchToVR",     "SwitchToNormal", "ExitScreen",
                                                "ExperienceReef", "ExperienceKelp", "ExperienceDeep", "ExperienceWreck",
                                                "GamePlayGameOver"};

  void SetUp() override {
    DetourTest::SetUp();
    RegisterGameComponents();
    engine::Input::SetCurrent(&input);
  }
  void TearDown() override {
    for (int id : subscriptions_) engine::SceneManager::sceneLoaded().Remove(id);
    engine::Input::SetCurrent(nullptr);
    DetourTest::TearDown();
  }

  void UseFlowScenes() {
    std::vector<std::pair<std::string, std::string>> scenes;
    for (const char* name : FLOW_SCENES)
      if (std::string(name) != "experience-ad") scenes.emplace_back(name, std::string("scenes/") + name + ".scene.json");
    UseScenes(scenes);
  }

  /// Starts the framework (see StartWithProvider) and the flow's scenes.
  Veyra::Ads* StartFlow(bool adReady, const std::string& profile = "") {
    Veyra::Ads* ads = StartWithProvider(adReady, profile);
    UseFlowScenes();
    return ads;
  }

  /// Puts a runtime in place that switches VR at once; VR on when `on`.
  InstantVRRuntime* UseInstantVR(bool on) {
    auto runtime = std::make_unique<InstantVRRuntime>();
    InstantVRRuntime* raw = runtime.get();
    raw->on = on;
    Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
    return raw;
  }

  /// Loads `scene` and runs until its objects have started.
  bool Enter(const std::string& scene) {
    if (!engine::SceneManager::LoadScene(scene)) return false;
    Frame();
    Frame();
    return ActiveScene() == scene;
  }

  /// One frame with the keyboard as the test holds it.
  void Frame() {
    input.BeginFrame(1.0 / 60);
    engine->Step();
  }
  /// Frames for `seconds` of clock time.
  void Frames(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
  }
  /// Escape goes down (held from the next frame on until released).
  void HoldEscape(bool down) { input.FeedKey(engine::KeyCode::Escape, down); }
  /// Escape pressed for one frame.
  void PressEscape() {
    HoldEscape(true);
    Frame();
    HoldEscape(false);
  }
  /// Clicks the button on the active object `name`; false when there is none.
  static bool Click(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    engine::Button* b = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!b) return false;
    b->Press();
    return true;
  }
  /// Subscribes a counter of loads of `scene`.
  int* CountLoads(const std::string& scene) {
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    subscriptions_.push_back(engine::SceneManager::sceneLoaded().Add([counter, scene](engine::Scene* s, engine::LoadSceneMode) {
      if (s && s->name == scene) ++*counter;
    }));
    return counter.get();
  }

  engine::Input input;

 private:
  std::vector<std::shared_ptr<int>> counters_;
  std::vector<int> subscriptions_;
};

}  // namespace veyra_test
