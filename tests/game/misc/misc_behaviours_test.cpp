// The small behaviours: FPS label (also while paused), the message queue, the VR pause
// panel, layout and follow helpers, the debug menu, the tilt add-on's hook, the build
// switches and the installed-app check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "game/misc/build_switches.h"
#include "game/misc/debug_menu.h"
#include "game/misc/fps_hud.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "game/misc/horizontal_tilt_headtracking.h"
#include "game/misc/message_pop_up.h"
#include "game/misc/native_utils.h"
#include "game/misc/pop_up_manager.h"
#include "game/misc/transform_follow.h"
#include "game/misc/ui_positioner.h"
#include "game/misc/vr_pause_script.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/engine/ui/text.h"
#include "tests/support/temp_folder.h"
#include "framework/vr/vr_system.h"
#include "tests/framework/core/framework_test_env.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Gives each test a fresh engine with log capture running around it. Tests build their objects in
// code, step the engine by hand and then read component state or the captured log.
class MiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::BeginCapture();
    eng = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    // The engine goes first, so anything logged while its objects are destroyed is still captured.
    eng.reset();
    engine::Log::EndCapture();
  }
  static bool LogHas(const std::string& fragment) {
    // Matches a fragment anywhere in a formatted line, whatever its level.
    for (const auto& line : engine::Log::Captured())
      if (line.Format().find(fragment) != std::string::npos) return true;
    return false;
  }
  /// A main camera with a fixed aspect ratio.
  static engine::Camera* MakeCamera(float aspect) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<engine::Camera>();
    cam->set_aspect(aspect);
    return cam;
  }
  std::unique_ptr<engine::Engine> eng;
};

TEST_F(MiscTest, FpsLabelShowsTheMeanAndSurvivesAPause) {
  GameObject* go = GameObject::Create("FPS");
  auto* text = go->AddComponent<engine::Text>();
  auto* hud = go->AddComponent<FPSHud>();
  // 0.6 seconds is about 36 frames, long enough here for the label to be written at least once.
  eng->RunFor(0.6);  // 60 frames a second on the simulated clock
  EXPECT_EQ(text->text, "60.00 FPS");
  // Two decimals, rounded: 59.996 becomes 60.00, not 59.99.
  EXPECT_EQ(FPSHud::FormatFps(59.996f), "60.00 FPS");

  // Scaled frame time is zero during a pause, so a rate computed from it can become 0/0 or x/0. A
  // NaN or infinity added to `accum` would stay there and spoil later readings, hence the checks
  // here and the fresh reading after the resume.
  engine::Time::set_timeScale(0);
  eng->RunFor(2.0);
  EXPECT_FALSE(std::isnan(hud->accum));
  EXPECT_FALSE(std::isinf(hud->accum));
  engine::Time::set_timeScale(1);
  eng->RunFor(0.6);
  EXPECT_EQ(text->text, "60.00 FPS");
  // Half speed: each frame counts half.
  engine::Time::set_timeScale(0.5f);
  // At half speed 1.2 seconds hold 0.6 seconds of game time, as much as the first run. The label
  // must still read 60, not 30 or 120, because it shows the real frame rate.
  eng->RunFor(1.2);
  EXPECT_EQ(text->text, "60.00 FPS");
}

// The label needs a Text on its own object. Without one the component logs the reason and disables
// itself by the end of the first step.
TEST_F(MiscTest, FpsLabelWithoutTextSwitchesItselfOff) {
  auto* hud = GameObject::Create("FPS")->AddComponent<FPSHud>();
  eng->Step();
  EXPECT_FALSE(hud->enabled());
  EXPECT_TRUE(LogHas("UtilityFramesPerSecond needs a Text component!"));
}

// Three messages sent while the first is open appear one after another as each is closed.
TEST_F(MiscTest, PopUpManagerShowsQueuedMessagesInOrder) {
  GameObject* popGo = GameObject::Create("PopUp");
  // The pop-up starts hidden, so IsShowing turning true later comes from the manager.
  popGo->SetActive(false);
  auto* pop = popGo->AddComponent<MessagePopUp>();
  pop->message = GameObject::Create("Message", popGo)->AddComponent<engine::Text>();
  pop->okButton = GameObject::Create("OK", popGo)->AddComponent<engine::Button>();
  auto* mgr = GameObject::Create("PopUps")->AddComponent<PopUpManager>();
  mgr->messagePopUp = pop;
  // The manager was created before its field was set in code: wake it again as a scene would.
  mgr->Awake();
  int closed = 0;
  pop->OnPopUpClosedEvent.Add([&closed] { ++closed; });

  // The first message opens at once and the other three wait, which is why the queue holds 3 and
  // not 4.
  for (const char* m : {"one", "two", "three", "four"}) mgr->ShowMessage(m);
  EXPECT_TRUE(LogHas("three"));
  ASSERT_TRUE(pop->IsShowing());
  EXPECT_EQ(pop->message->text, "one");
  EXPECT_EQ(mgr->enqueuedMessages.size(), 3u);
  for (const char* next : {"two", "three", "four"}) {
    // No engine step follows the click: closing one message must open the next inside the same
    // call, through the pop-up's closed event or the like.
    pop->okButton->onClick.Invoke();
    ASSERT_TRUE(pop->IsShowing()) << next;
    EXPECT_EQ(pop->message->text, next);
  }
  pop->okButton->onClick.Invoke();
  EXPECT_FALSE(pop->IsShowing());
  // Each of the four messages reports its own closing, even when another one takes its place
  // immediately.
  EXPECT_EQ(closed, 4);
  EXPECT_TRUE(mgr->enqueuedMessages.empty());
  // Closed: the next message shows at once.
  mgr->ShowMessage("five");
  EXPECT_TRUE(pop->IsShowing());
  EXPECT_EQ(pop->message->text, "five");
}

TEST_F(MiscTest, PauseScriptDropsIntoTheWorldWhenLookingDown) {

  engine::Camera* cam = MakeCamera(1.77f);
  GameObject* hud = GameObject::Create("VRHud");
  // With the HUD at z 5 and the panel at local (1, 2, 3), the panel's world position is (1, 2, 8).
  hud->transform()->set_position({0, 0, 5});
  GameObject* world = GameObject::Create("VRStatic");
  GameObject* panel = GameObject::Create("Pause", hud);
  panel->transform()->set_localPosition({1, 2, 3});
  GameObject* pad = GameObject::Create("PausePad", panel);
  auto* pause = panel->AddComponent<VrPauseScript>();
  pause->vrHud = hud->transform();
  pause->vrStatic = world->transform();
  pause->mainCamera = cam;

  eng->Step();  // looking ahead: attached, pad hidden
  EXPECT_EQ(pause->pausePad, pad);
  EXPECT_TRUE(pause->isAttached);
  EXPECT_FALSE(pad->activeSelf());

  struct Case { float pitch; bool attached; };
  // The cases alternate, so every row forces a change of state. 44 and 46 close in on the
  // switching angle. 300 is 60 degrees upwards, since Euler angles wrap at 360, and a plain
  // "greater than" test would wrongly detach the panel there.
  for (const Case c : {Case{60, false}, Case{44, true}, Case{89, false}, Case{10, true}, Case{46, false}, Case{300, true}}) {
    SCOPED_TRACE(c.pitch);
    cam->transform()->set_eulerAngles({c.pitch, 0, 0});
    hud->transform()->set_position({0, 0, 7});  // the HUD moves; a detached panel stays
    eng->Step();
    EXPECT_EQ(pause->isAttached, c.attached);
    EXPECT_EQ(pad->activeSelf(), !c.attached);
    if (c.attached) {
      EXPECT_EQ(panel->transform()->parent(), hud->transform());
      // Attaching again must restore the panel's local offset, whatever distance the HUD moved
      // while the panel was detached.
      EXPECT_NEAR(panel->transform()->localPosition().z, 3.0f, 1e-4f);
    } else {
      EXPECT_EQ(panel->transform()->parent(), world->transform());
    }
    hud->transform()->set_position({0, 0, 5});
  }
  // A detached panel keeps its place in the world.
  cam->transform()->set_eulerAngles({0, 0, 0});
  eng->Step();
  ASSERT_TRUE(pause->isAttached);
  // The HUD is back at z 5, so this is (1, 2, 8). Changing the parent has to keep the world
  // position; keeping the local one would make the panel jump to (1, 2, 3) under the world object
  // at the origin.
  const Vector3 onHud = panel->transform()->position();
  cam->transform()->set_eulerAngles({60, 0, 0});
  eng->Step();
  EXPECT_NEAR((panel->transform()->position() - onHud).Magnitude(), 0.0f, 1e-4f);
}

// On a scaled HUD canvas: the panel leaves from where its layout puts it, keeps its size in
// the world, and back on the HUD has its own size again, however often it comes and goes.
TEST_F(MiscTest, PauseScriptOnAScaledCanvasLeavesFromItsLayoutAndComesBackAtItsSize) {
  engine::RegisterUIComponents();
  engine::Camera* cam = MakeCamera(1.77f);
  GameObject* hud = GameObject::Create("VRHud");
  hud->AddComponent<engine::RectTransform>()->sizeDelta = {1200, 700};
  hud->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  GameObject* world = GameObject::Create("VRStatic");
  GameObject* panel = GameObject::Create("Pause", hud);
  panel->AddComponent<engine::RectTransform>()->anchoredPosition = {0, -500};
  GameObject::Create("PausePad", panel);
  auto* pause = panel->AddComponent<VrPauseScript>();
  pause->vrHud = hud->transform();
  pause->vrStatic = world->transform();
  pause->mainCamera = cam;
  eng->Step();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    cam->transform()->set_eulerAngles({60, 0, 0});
    eng->Step();
    ASSERT_FALSE(pause->isAttached);
    EXPECT_NEAR(panel->transform()->position().y, -5.0f, 1e-4f) << "where the layout put it on the HUD";
    EXPECT_NEAR(panel->transform()->lossyScale().x, 0.01f, 1e-6f);
    cam->transform()->set_eulerAngles({0, 0, 0});
    eng->Step();
    ASSERT_TRUE(pause->isAttached);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 1e-5f) << "its own size on the HUD";
  }
}

TEST_F(MiscTest, PauseScriptTestKeys) {
  engine::InstallRuntimeSystems(*eng, engine::HttpNetwork());
  auto script = std::make_unique<engine::ScriptedInputBackend>();
  ASSERT_TRUE(script->LoadString("frame 3 key tap F4\nframe 5 key tap F3\n"));
  eng->System<engine::InputSystem>().AddBackend(std::move(script));
  GameObject* hud = GameObject::Create("VRHud");
  GameObject* world = GameObject::Create("VRStatic");
  GameObject* panel = GameObject::Create("Pause", hud);
  GameObject::Create("PausePad", panel);
  auto* pause = panel->AddComponent<VrPauseScript>();  // no camera: only the keys act
  pause->vrHud = hud->transform();
  pause->vrStatic = world->transform();
  bool detachedSeen = false;
  for (int i = 0; i < 8; ++i) {
    eng->Step();
    if (engine::Time::frameCount() == 3) {
      detachedSeen = !pause->isAttached && panel->transform()->parent() == world->transform();
    }
  }
  EXPECT_TRUE(detachedSeen);
  EXPECT_TRUE(pause->isAttached);
  EXPECT_EQ(panel->transform()->parent(), hud->transform());
}

TEST_F(MiscTest, UIPositionerMovesAwayFromTheCentreOnNarrowScreens) {
  struct Case { float aspect; float y; };
  // Below an aspect of 1.77, y grows by 1.77 / aspect: at 0.8 of that width the factor is 1.25 and
  // 100 becomes 125. At 0.5 the factor would be 3.54, but the expected result stops at double,
  // 200. Wider screens leave y alone.
  for (const Case c : {Case{1.77f, 100}, Case{2.4f, 100}, Case{1.77f * 0.8f, 125}, Case{0.5f, 200}}) {
    SCOPED_TRACE(c.aspect);
    engine::Camera* cam = MakeCamera(c.aspect);
    GameObject* go = GameObject::Create("Element");
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {30, 100};
    go->AddComponent<UIPositioner>();
    eng->Step();
    eng->Step();
    EXPECT_NEAR(rect->anchoredPosition.y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 30);
    engine::Object::DestroyImmediate(go);
    // The camera is removed at once so that the next row has only its own main camera, with its
    // own aspect, to be found.
    engine::Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(MiscTest, TransformFollowKeepsTheOffset) {
  GameObject* target = GameObject::Create("Target");
  auto* follow = GameObject::Create("Follower")->AddComponent<TransformFollow>();
  follow->offset = {0, 1, -2};
  eng->Step();  // nothing to follow: stays
  EXPECT_NEAR(follow->transform()->position().Magnitude(), 0.0f, 1e-5f);
  follow->transformToFollow = target->transform();
  // The target's (3, 4, 5) plus the offset (0, 1, -2) gives (3, 5, 3), reached in one step without
  // smoothing.
  target->transform()->set_position({3, 4, 5});
  eng->Step();
  EXPECT_NEAR((follow->transform()->position() - Vector3{3, 5, 3}).Magnitude(), 0.0f, 1e-5f);
}

TEST_F(MiscTest, DebugMenuSwitchesTheLookAndTime) {
  GameObject* panel = GameObject::Create("Debug");
  auto* menu = panel->AddComponent<DebugMenu>();
  GameObject* plants = GameObject::Create("Plants");
  GameObject* sand = GameObject::Create("Sand");
  menu->plants = plants;
  menu->sand = sand;
  // Toggles send their value as an int through the scene's wiring.
  EXPECT_TRUE(panel->SendMessage("OnPlantsClicked", 0));
  EXPECT_FALSE(plants->activeSelf());
  menu->OnPlantsClicked(true);
  EXPECT_TRUE(plants->activeSelf());
  menu->OnSandClicked(false);
  EXPECT_FALSE(sand->activeSelf());
  menu->OnRocksClicked(false);  // unset: nothing happens
  // Time is running, so the speed changes within the call; only a paused game makes it wait for a
  // step.
  menu->onFastclicked();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 10);
  menu->onnormalClicked();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // The menu's `panel` field was not set in this test, so Exit hides the object the menu sits on.
  menu->OnExitClicked();
  EXPECT_FALSE(panel->activeSelf());
  menu->OnRestartClicked();  // a scene made in code: nothing to reload, said in the log
  EXPECT_TRUE(LogHas("nothing to reload"));
}

TEST_F(MiscTest, DebugMenuRestartReloadsTheSceneFile) {
  engine::testing::TempFolder assets;
  engine::testing::WriteFile(assets.File("Debug.scene.json"), R"({ "name": "Debug", "objects": [
      { "name": "Panel", "components": [ { "type": "DebugMenu" } ] } ] })");
  const std::string oldAssets = engine::Paths::AssetsFolder();
  engine::Paths::SetAssetsFolder(assets.Path());
  RegisterGameComponents();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Debug.scene.json"));
  eng->Step();
  auto* first = engine::FindObjectOfType<DebugMenu>();
  ASSERT_NE(first, nullptr);
  // The id is copied because the restart destroys the first menu. Comparing ids also avoids being
  // fooled by a new object placed at the old address.
  const int64_t firstId = first->GetInstanceID();
  first->OnRestartClicked();
  eng->Step();
  auto* second = engine::FindObjectOfType<DebugMenu>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetInstanceID(), firstId) << "a fresh copy of the scene";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "Debug");
  engine::Paths::SetAssetsFolder(oldAssets);
}

TEST_F(MiscTest, TiltAddOnListensToTheTrackersTiltAndTurnsByIt) {
  GameObject* head = GameObject::Create("Head");
  auto* tilt = head->AddComponent<HorizontalTiltHeadtracking>();
  eng->RunFor(1.5);  // normal mode: never configures itself
  EXPECT_EQ(tilt->lowEndTracking, nullptr);
  tilt->ConfigureLowEndHeadtracking();
  EXPECT_TRUE(LogHas("no NoGyroHeadTracking on the object"));

  auto* tracker = head->AddComponent<Veyra::NoGyroHeadTracking>();
  tilt->ConfigureLowEndHeadtracking();
  EXPECT_EQ(tilt->lowEndTracking, tracker);
  EXPECT_TRUE(tracker->useTilt);
  EXPECT_TRUE(tracker->tiltEventOnEveryFrame) << "turning goes on while the head stays tilted";
  tracker->onTiltEvent.Invoke(2.0f);
  EXPECT_NEAR(head->transform()->eulerAngles().y, 10.0f, 1e-3f);
  tracker->onTiltEvent.Invoke(-1.0f);
  EXPECT_NEAR(head->transform()->eulerAngles().y, 5.0f, 1e-3f);
  tilt->ConfigureLowEndHeadtracking();  // configured again: still one listener, not two
  tracker->onTiltEvent.Invoke(1.0f);
  EXPECT_NEAR(head->transform()->eulerAngles().y, 10.0f, 1e-3f);
  engine::Object::DestroyImmediate(tilt);
  tracker->onTiltEvent.Invoke(1.0f);  // no listener left behind
  EXPECT_NEAR(head->transform()->eulerAngles().y, 10.0f, 1e-3f);
}

// A low-end build in VR on a phone without gyroscope: the tracker's sideways tilt turns the
// head for as long as the phone stays tilted, and not once it is level again.
class LowEndTiltTest : public veyra_test::FrameworkTest {
 protected:
  class OnVR : public Veyra::VRSystemRuntimeBase {
   public:
    [[nodiscard]] bool IsVREnabled() const override { return true; }
    [[nodiscard]] bool IsVRSupported() const override { return true; }
  };
};

TEST_F(LowEndTiltTest, TiltingThePhoneTurnsTheViewThroughTheTracker) {
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  UseSettings(veyra_test::SettingsJson(R"("flags": ["LOW_END", "TEST_NO_COMPASS"])"));
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  Veyra::VyApi::VR()->UseRuntime(std::make_unique<OnVR>());
  engine::Input& input = engine->System<engine::InputSystem>().input();
  input.SetAcceleration({0, -1, 0});  // upright in the headset, level

  GameObject* head = GameObject::Create("Head");
  auto* tracker = head->AddComponent<Veyra::NoGyroHeadTracking>();
  auto* tilt = head->AddComponent<HorizontalTiltHeadtracking>();
  engine->RunFor(1.2);
  ASSERT_EQ(tilt->lowEndTracking, tracker) << "configured a second after its first frame";
  const float before = head->transform()->eulerAngles().y;
  engine->RunFor(0.5);
  EXPECT_NEAR(head->transform()->eulerAngles().y, before, 1e-3f) << "level: no turn";

  input.SetAcceleration({0.5f, -0.866f, 0});  // the head tilted 30 degrees to the right
  engine->RunFor(1.0);
  const float turned = engine::Mathf::DeltaAngle(before, head->transform()->eulerAngles().y);
  EXPECT_GT(turned, 45.0f) << "about 5 degrees a frame times the filtered tilt";
  input.SetAcceleration({0, -1, 0});
  engine->RunFor(1.5);
  const float settled = head->transform()->eulerAngles().y;
  engine->RunFor(0.5);
  EXPECT_NEAR(head->transform()->eulerAngles().y, settled, 1e-3f) << "level again: the turn stops";
}

TEST_F(MiscTest, BuildSwitchesOutsideADaydreamBuild) {
  GameObject* recenter = GameObject::Create("Recenter");
  recenter->AddComponent<RecenteringDialog>();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<CanvasActivation>();
  GameObject* once = GameObject::Create("Once");
  once->AddComponent<DisableOnStart>();
  // The two build switches act when added, whereas DisableOnStart leaves its object active until
  // the first step.
  EXPECT_FALSE(recenter->activeSelf());
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_TRUE(once->activeSelf());
  eng->Step();
  EXPECT_FALSE(once->activeSelf());
  EXPECT_TRUE(canvas->activeSelf());
}

TEST(NativeUtilsTest, NoAppCountsAsInstalledOnTheDesktop) {
  // The answer is false for every name tried, the empty one included.
  for (const char* p : {"com.veyra.runner", "", "com.android.vending"}) EXPECT_FALSE(NativeUtils::IsPackageInstalled(p));
}

}  // namespace
