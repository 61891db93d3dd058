// The framework started from a small settings asset (so "Back" and the settings variables
// answer as in the game), and a HUD and a game-over screen built in code whose mode the
// test decides.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/game_components.h"
#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/misc/vr_pause_script.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/input/key_code.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/animator_controller.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "framework/vr/vr_system.h"
#include "framework/vr/vr_system_runtime_base.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace hud_test {

using namespace engine;

class TestHud : public InGameUIManager {
 public:
  bool vr = false;

 protected:
  [[nodiscard]] bool VRMode() const override { return vr; }
};

class TestScreen : public GamePlayGameoverScreen {
 public:
  bool daydream = false;

 protected:
  [[nodiscard]] bool VRMode() const override { return false; }
  [[nodiscard]] bool DaydreamBuild() const override { return daydream; }
};

/// A VR runtime that records what the reticle was told (and tells the scene's reticle);
/// VR is on when `vrOn`.
class ReticleRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  void EnableReticle(bool turnOn) override {
    if (calls) calls->push_back(turnOn);
    VRSystemRuntimeBase::EnableReticle(turnOn);
  }
  [[nodiscard]] bool IsVREnabled() const override { return vrOn; }
  [[nodiscard]] bool IsVRSupported() const override { return vrOn; }
  std::vector<bool>* calls = nullptr;
  bool vrOn = false;
};

/// The shipped game started as the program starts it (the framework up, the packaged input
/// configuration and build list loaded): the base of tests that play the packaged scenes.
/// `BeforeStart` runs before the runtime systems go in (registrations, screen size).
class ShippedGameTest : public veyra_test::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterGameComponents();
    BeforeStart();
    InstallRuntimeSystems(*engine, HttpNetwork());
    ASSERT_TRUE(input().LoadConfig(InputConfig::DefaultPath()));
    UseSettings(veyra_test::SettingsJson());
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    SceneManager::SetBuildList(BuildList::Load());
    Log::ClearCapture();
  }
  void TearDown() override {
    FrameworkTest::TearDown();
  }
  virtual void BeforeStart() {}

  Input& input() { return engine->System<InputSystem>().input(); }

  /// Loads "GameplayMode", VR on when `vr` (the reticle's calls go to `reticleCalls`); the
  /// head follows the gyroscope, as the stereo rig's head does.
  void LoadGameplay(bool vr, std::vector<bool>* reticleCalls = nullptr) {
    auto runtime = std::make_unique<ReticleRuntime>();
    runtime->vrOn = vr;
    runtime->calls = reticleCalls;
    Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
    input().SetGyroPresent(true);
    input().SetGyroAttitude(Quaternion::identity());
    ASSERT_TRUE(SceneManager::LoadScene("GameplayMode"));
    engine->Step();
    ASSERT_EQ(SceneManager::GetActiveScene()->name, "GameplayMode");
  }
};

class HudFixture : public veyra_test::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterGameComponents();
  }
  void TearDown() override {
    if (!savedAssets.empty()) Paths::SetAssetsFolder(savedAssets);
    FrameworkTest::TearDown();
  }

  /// Starts the framework with `variables` (JSON members of defaultVariables entries).
  void StartFramework(const std::string& variables = "") {
    InstallRuntimeSystems(*engine, HttpNetwork());
    UseSettings(veyra_test::SettingsJson(variables.empty() ? "" : "\"defaultVariables\": [ " + variables + " ]"));
    completed_ = false;  // a case that restarts within one test starts the framework again
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    // Scenes the HUD leads to, as empty scenes of the build list in an assets folder of the test's.
    savedAssets = Paths::AssetsFolder();
    Paths::SetAssetsFolder(data.Path());
    BuildList list;
    for (const char* name : {"MainMenu", "SwitchToNormal", "GameplayMode", "experience-ad"}) {
      const std::string file = std::string("scenes/") + name + ".scene.json";
      std::filesystem::create_directories(data.File("scenes"));
      engine::testing::WriteFile(data.File(file),
                                 std::string(R"({ "name": ")") + name + R"(", "objects": [ { "name": "Root" } ] })");
      list.Add(name, file);
    }
    SceneManager::SetBuildList(list);
    auto runtime = std::make_unique<ReticleRuntime>();
    runtime->calls = &reticle;
    Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
  }

  Input& input() { return engine->System<InputSystem>().input(); }
  /// Escape down in one frame and up in the next (a tap of Back).
  void TapBack() {
    input().FeedKey(KeyCode::Escape, true);
    engine->Step();
    input().FeedKey(KeyCode::Escape, false);
    engine->Step();
  }

  static GameObject* Child(GameObject* parent, const std::string& name) { return GameObject::Create(name, parent); }

  /// A label inside its own panel.
  static Text* Label(GameObject* canvas, const std::string& name) {
    return Child(Child(canvas, name + " Panel"), name)->AddComponent<Text>();
  }
  /// A bar inside a panel whose animator has the bool "oxygenBarAlert".
  static Slider* Bar(GameObject* canvas, const std::string& name) {
    GameObject* panel = Child(canvas, name + " Panel");
    auto controller = std::make_shared<AnimatorController>("oxygen-bar");
    controller->AddParameter("oxygenBarAlert", AnimatorControllerParameterType::Bool);
    controller->AddState("Idle");
    EXPECT_TRUE(panel->AddComponent<Animator>()->set_runtimeAnimatorController(controller));
    return Child(panel, name)->AddComponent<Slider>();
  }

  /// The HUD of the gameplay scene with both canvases; wakes now.
  TestHud* MakeHud(bool vr) {
    GameObject* go = GameObject::Create("HUD");
    go->SetActive(false);
    hud = go->AddComponent<TestHud>();
    hud->vr = vr;
    hud->vrCanvas = Child(go, "VR Canvas");
    hud->normalCanvas = Child(go, "Normal Canvas");
    hud->vrScore = Label(hud->vrCanvas, "VRScore");
    hud->normalScore = Label(hud->normalCanvas, "NormalScore");
    hud->vrOxygenBar = Bar(hud->vrCanvas, "VROxygenBar");
    hud->normalOxygenBar = Bar(hud->normalCanvas, "NormalOxygenBar");
    hud->summaryScore = Child(go, "SummaryScore")->AddComponent<Text>();
    hud->summaryHighScore = Child(go, "SummaryHighScore")->AddComponent<Text>();
    hud->pauseMenu = Child(hud->normalCanvas, "PauseMenu");
    Child(hud->pauseMenu, "ResumeButton")->AddComponent<Button>();
    Child(hud->pauseMenu, "MenuButton")->AddComponent<Button>();
    hud->pauseMenu->SetActive(false);
    hud->pauseButton = Child(hud->normalCanvas, "PauseButton");
    hud->loadingScreen = Child(hud->normalCanvas, "LoadingScreen");
    hud->loadingScreen->SetActive(false);
    hud->vrTutorial = Child(hud->vrCanvas, "VRTutorial");
    hud->vrTutorial->SetActive(false);
    hud->vrAndAdWarning = Child(hud->vrCanvas, "VRAndAdWarning");
    hud->vrAndAdWarning->SetActive(false);
    hud->vrWarning = Child(hud->vrCanvas, "VRWarning");
    hud->vrWarning->SetActive(false);
    hud->controlsHint = Child(hud->normalCanvas, "ControlsHint");
    Child(hud->controlsHint, "Label")->AddComponent<Text>();
    hud->controlsHint->SetActive(false);
    GameObject* vrPause = Child(hud->vrCanvas, "VRPause");
    GameObject* pad = Child(vrPause, "PausePad");  // hidden until the player looks down
    pad->AddComponent<Button>();
    pad->SetActive(false);
    hud->vrPause = vrPause->AddComponent<VrPauseScript>();
    hud->vrPause->vrHud = hud->vrCanvas->transform();
    hud->vrPauseMenu = Child(go, "VRPauseMenu");
    Child(hud->vrPauseMenu, "VRResumeButton")->AddComponent<Button>();
    hud->vrPauseMenu->SetActive(false);
    GameObject* cam = GameObject::Create("Main Camera");
    rotation = cam->AddComponent<CameraRotation>();
    rotation->set_enabled(false);
    hud->playerCam = cam;
    GameObject* p = GameObject::Create("Player");
    p->SetActive(false);
    player = p->AddComponent<PlayerController>();
    hud->player = player;
    go->SetActive(true);
    engine->Step();
    return hud;
  }

  TestScreen* MakeScreen() {
    GameObject* go = GameObject::Create("GameOverScreen");
    go->SetActive(false);
    screen = go->AddComponent<TestScreen>();
    screen->adCube = Child(go, "AdCube");
    screen->adCube->SetActive(false);
    screen->retryButton = Child(go, "RetryButton")->AddComponent<Button>();
    screen->menuButton = Child(go, "MenuButton")->AddComponent<Button>();
    screen->summaryScore = Child(go, "Score")->AddComponent<Text>();
    screen->summaryScore->text = "888";  // placeholder text of the scene
    screen->summaryHighScore = Child(go, "HighScore")->AddComponent<Text>();
    screen->loadingScreen = Child(go, "LoadingScreen");
    screen->loadingScreen->SetActive(false);
    go->SetActive(true);
    engine->Step();
    return screen;
  }

  [[nodiscard]] static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name : "";
  }

  std::string savedAssets;
  std::vector<bool> reticle;  ///< what the VR runtime's reticle was told, in order
  // Weak, so a test whose scene load frees them fails instead of crashing the program.
  veyra_test::SceneRef<TestHud> hud{"hud"};
  veyra_test::SceneRef<TestScreen> screen{"screen"};
  veyra_test::SceneRef<CameraRotation> rotation{"rotation"};
  veyra_test::SceneRef<PlayerController> player{"player"};
};

}  // namespace hud_test
