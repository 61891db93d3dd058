// The VR runtimes: which one a device and build profile get, the native XR switch frame by
// frame with its failures and its time limit, the split-screen head tracking, the stereo rig
// runtime with a stand-in rig, and the emulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/build_profile.h"
#include "framework/input/gaze_crosshair.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/lens_rig.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_emulator_input.h"
#include "framework/vr/vr_options.h"
#include "framework/vr/vr_system.h"
#include "framework/vr/vr_system_host_native.h"
#include "framework/vr/vr_system_lens_vr.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/services/xr_settings.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using engine::XRSettings;
using Veyra::VRRuntime;
using Veyra::VRSystem;

constexpr const char* NO_CAMERA =
    "No Camera found for VR rendering. Do you have a UniversalVRViewer or Camera tagged as MainCamera in your scene?";

/// The framework started on a settings asset whose profile has `profileFields`.
class VRRuntimeTest : public FrameworkTest {
 protected:
  VRSystem* StartFramework(const std::string& profileFields = "") {
    engine->System<engine::InputSystem>();  // the simulated phone's sensors
    UseSettings(SettingsJson(profileFields));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    if (!RunUntilStarted()) return nullptr;
    return Veyra::VyApi::VR();
  }
  static engine::Camera* MainCamera(const std::string& name = "Main Camera") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->tag = "MainCamera";
    return go->AddComponent<engine::Camera>();
  }
};

/// What one EnableVR reported.
struct Outcome {
  int succeeded = 0;
  std::vector<std::string> failures;
  veyra_test::SceneRef<engine::Camera> camera{"camera"};
  Veyra::VRSystemRuntimeBase::Succeeded OnSuccess() {
    return [this](engine::Camera* c) {
      ++succeeded;
      camera = c;
    };
  }
  Veyra::VRSystemRuntimeBase::Failed OnFailure() {
    return [this](const std::string& m) { failures.push_back(m); };
  }
};

TEST(VRRuntimeChoice, TheDeviceTypeAndTheProfilesRuntimeGiveTheRuntime) {
  struct Device {
    const char* name;
    engine::DeviceType kind;
    bool tv;
  };
  const Device devices[] = {{"handheld", engine::DeviceType::Handheld, false},
                            {"unknown", engine::DeviceType::Unknown, false},
                            {"desktop", engine::DeviceType::Desktop, false},
                            {"console", engine::DeviceType::Console, false},
                            {"tv", engine::DeviceType::Handheld, true}};
  struct Profile {
    VRRuntime vr;
    const char* name;  // on a device with VR
  };
  const Profile profiles[] = {{VRRuntime::None, "none"},        {VRRuntime::LensVR, "lensvr"},
                              {VRRuntime::Cardboard, "cardboard"}, {VRRuntime::Daydream, "daydream"},
                              {VRRuntime::Oculus, "oculus"},    {VRRuntime::SplitStereo, "split"},
                              {VRRuntime::SplitStereoAPI16, "split"}};
  engine::Engine eng;
  for (const Device& d : devices) {
    engine::SystemInfo::set_deviceType(d.kind);
    Veyra::UiMode::SetCurrentModeType(d.tv ? Veyra::UiModeType::Television : Veyra::UiModeType::Normal);
    const bool vrDevice = (d.kind == engine::DeviceType::Handheld && !d.tv) || d.kind == engine::DeviceType::Unknown;
    for (const Profile& p : profiles) {
      SCOPED_TRACE(std::string(d.name) + " / " + p.name);
      Veyra::BuildProfile bp;
      bp.vr = p.vr;
      std::unique_ptr<Veyra::VRSystemRuntimeBase> rt = VRSystem::MakeRuntime(&bp);
      const std::string expected = vrDevice ? p.name : "none";
      EXPECT_EQ(rt->GetName(), expected);
      EXPECT_EQ(rt->IsVRSupported(), expected != "none");
      EXPECT_FALSE(rt->IsRequestingExit());
      EXPECT_FALSE(rt->IsSystemControllerConnected());
      EXPECT_FALSE(rt->IsVREnabled());
    }
  }
  engine::SystemInfo::Reset();
  Veyra::UiMode::SetCurrentModeType(Veyra::UiModeType::Normal);
}

TEST(VRRuntimeChoice, TheCommandLineNamesARuntimeOrIsRefused) {
  struct Case {
    const char* arg;
    bool ok;
    Veyra::VRRuntimeOverride choice;
  };
  using O = Veyra::VRRuntimeOverride;
  const Case cases[] = {{"none", true, O::None},           {"LensVR", true, O::LensVR}, {"cardboard", true, O::Cardboard},
                        {"oculus", true, O::Oculus},       {"split", true, O::Split},   {"EMULATOR", true, O::Emulator},
                        {"daydream", false, O::FromProfile}, {"", false, O::FromProfile}, {"lens vr", false, O::FromProfile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Veyra::VROptions options;
    std::vector<std::string> args{"--vr-runtime", c.arg};
    size_t index = 0;
    std::string error;
    EXPECT_EQ(Veyra::ParseVROption(args, index, options, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(index, 2u);
      EXPECT_EQ(*options.runtime, c.choice);
    } else {
      EXPECT_NE(error.find("--vr-runtime"), std::string::npos) << error;
      EXPECT_NE(error.find("none, lensvr, cardboard, oculus, split or emulator"), std::string::npos) << error;
    }
  }
  Veyra::VROptions options;
  std::vector<std::string> args{"--no-gyro", "--other"};
  size_t index = 0;
  std::string error;
  EXPECT_TRUE(Veyra::ParseVROption(args, index, options, error));
  EXPECT_TRUE(options.noGyro);
  EXPECT_FALSE(Veyra::ParseVROption(args, index, options, error)) << "not a VR option";
  EXPECT_TRUE(error.empty());
}

TEST_F(VRRuntimeTest, OnADesktopEverySwitchIsRefusedWhateverTheProfileSays) {
  engine::SystemInfo::set_deviceType(engine::DeviceType::Desktop);
  VRSystem* vr = StartFramework(R"("vr": "Cardboard", "enableVRAtStart": true)");
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->vrSystem(), "none");
  EXPECT_FALSE(vr->IsVRSupported());
  Outcome o;
  vr->EnableVR(true, o.OnSuccess(), o.OnFailure());
  EXPECT_EQ(o.failures, std::vector<std::string>{"No VR system available"});
  EXPECT_EQ(o.succeeded, 0);
}

TEST_F(VRRuntimeTest, ARunsRuntimeWinsOverTheDeviceAndTheProfile) {
  engine::SystemInfo::set_deviceType(engine::DeviceType::Desktop);
  Veyra::VROptions options;
  options.runtime = Veyra::VRRuntimeOverride::Emulator;
  Veyra::ApplyVROptions(options);
  VRSystem* vr = StartFramework(R"("vr": "Oculus")");
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->vrSystem(), "oculus") << "the emulator stands in for the profile's platform";
  EXPECT_TRUE(vr->IsVRSupported());
  EXPECT_TRUE(LogHas("VR runtime emulator asked for by this run"));
}

// The native switch, one frame at a time: what the engine and the runtime show after each frame.
struct FrameState {
  bool switching;
  std::string device;
  bool xrOn;
  int succeeded;
  bool operator==(const FrameState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FrameState& s) {
  return os << "{switching " << s.switching << ", device '" << s.device << "', xr " << s.xrOn << ", succeeded " << s.succeeded << "}";
}

class NativeSwitchTest : public VRRuntimeTest {
 protected:
  VRSystem* Start(const std::string& runtime = "Cardboard") {
    VRSystem* vr = StartFramework(std::string(R"("vr": ")") + runtime + "\"");
    main = MainCamera();
    return vr;
  }
  /// Started, then switched on (five frames).
  VRSystem* StartOn() {
    VRSystem* vr = Start();
    if (!vr) return nullptr;
    vr->EnableVR(true);
    engine->Run(5);
    return vr;
  }
  std::vector<FrameState> Frames(VRSystem* vr, const Outcome& o, int n) {
    std::vector<FrameState> out;
    for (int i = 0; i < n; ++i) {
      engine->Step();
      out.push_back({vr->IsSwitchingMode(), XRSettings::loadedDeviceName(), XRSettings::enabled(), o.succeeded});
    }
    return out;
  }
  veyra_test::SceneRef<engine::Camera> main{"main"};
};

TEST_F(NativeSwitchTest, SwitchingOnLoadsTheDeviceOverFramesThenOnAgainSucceedsAtOnce) {
  VRSystem* vr = Start();
  ASSERT_NE(vr, nullptr);
  ASSERT_EQ(vr->vrSystem(), "cardboard");
  Outcome on;
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  EXPECT_TRUE(vr->IsSwitchingMode()) << "the first step runs before EnableVR returns";
  // Two frames' wait, the load (it appears at the next frame's start), the end-of-frame wait
  // after the comparison that finds it, the flag, one more frame.
  const std::vector<FrameState> expected = {{true, "", false, 0},
                                            {true, "", false, 0},
                                            {true, "cardboard", false, 0},
                                            {true, "cardboard", true, 0},
                                            {false, "cardboard", true, 1}};
  EXPECT_EQ(Frames(vr, on, 5), expected);
  EXPECT_TRUE(on.failures.empty());
  EXPECT_EQ(on.camera, main) << "the main camera renders now";
  EXPECT_TRUE(vr->IsVREnabled());

  Outcome again;
  vr->EnableVR(true, again.OnSuccess(), again.OnFailure());
  EXPECT_EQ(again.succeeded, 1) << "already on: at once";
  EXPECT_FALSE(vr->IsSwitchingMode()) << "no switch started";
}

TEST_F(NativeSwitchTest, SwitchingOffUnloadsTheDeviceSoTheNextSwitchOnLoadsItAgain) {
  VRSystem* vr = StartOn();
  ASSERT_TRUE(vr && vr->IsVREnabled());
  main->set_aspect(0.5f);  // as a stereo device leaves it

  Outcome off;
  vr->EnableVR(false, off.OnSuccess(), off.OnFailure());
  EXPECT_TRUE(vr->IsSwitchingMode());
  EXPECT_FALSE(XRSettings::enabled()) << "the flag goes off at once";
  const std::vector<FrameState> expected = {{true, "cardboard", false, 0}, {true, "", false, 0}, {false, "", false, 1}};
  EXPECT_EQ(Frames(vr, off, 3), expected);
  EXPECT_TRUE(off.failures.empty());
  EXPECT_FLOAT_EQ(main->aspect(), static_cast<float>(main->pixelWidth()) / static_cast<float>(main->pixelHeight()))
      << "the aspect follows the screen again";
  auto* runtime = dynamic_cast<Veyra::VRSystemHostNative*>(vr->Runtime());
  ASSERT_NE(runtime, nullptr);
  EXPECT_FALSE(runtime->_isDeviceLoaded);

  Outcome second;
  vr->EnableVR(true, second.OnSuccess(), second.OnFailure());
  EXPECT_EQ(Frames(vr, second, 5).back(), (FrameState{false, "cardboard", true, 1})) << "loaded again, not at once";
  EXPECT_TRUE(runtime->_isDeviceLoaded);
}

TEST_F(NativeSwitchTest, TwoRequestsInOneFrameAreAppliedOneAfterTheOther) {
  VRSystem* vr = Start();
  ASSERT_NE(vr, nullptr);
  Outcome first, second, third;
  vr->EnableVR(true, first.OnSuccess(), first.OnFailure());
  vr->EnableVR(true, second.OnSuccess(), second.OnFailure());
  engine->Run(4);
  EXPECT_EQ(first.succeeded + second.succeeded, 0);
  engine->Step();
  EXPECT_EQ(first.succeeded, 1);
  EXPECT_EQ(second.succeeded, 1) << "replayed at the end of the frame the switch ended in: VR is on, at once";
  EXPECT_FALSE(vr->IsSwitchingMode());

  // A request to switch off queued behind a switch-on is applied to the new state.
  Outcome off, on;
  vr->EnableVR(false, off.OnSuccess(), off.OnFailure());
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  engine->Run(12);
  EXPECT_EQ(off.succeeded, 1);
  EXPECT_EQ(on.succeeded, 1);
  EXPECT_TRUE(vr->IsVREnabled());
  EXPECT_EQ(XRSettings::loadedDeviceName(), "cardboard");
}

TEST_F(NativeSwitchTest, ADeviceThatNeverLoadsFailsAfterTheTimeLimitAndTheAppStaysInNormalMode) {
  VRSystem* vr = Start("Oculus");  // absent on this desktop
  ASSERT_NE(vr, nullptr);
  ASSERT_EQ(vr->vrSystem(), "oculus");
  Outcome on, queued;
  const double asked = engine->clock().RealtimeSinceStartup();
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  vr->EnableVR(false, queued.OnSuccess(), queued.OnFailure());
  ASSERT_TRUE(engine->RunUntil([&] { return !on.failures.empty(); }, 60 * 10));
  const double waited = engine->clock().RealtimeSinceStartup() - asked;
  EXPECT_GE(waited, Veyra::VRSystemHostNative::DEVICE_LOAD_TIME_LIMIT);
  EXPECT_LT(waited, Veyra::VRSystemHostNative::DEVICE_LOAD_TIME_LIMIT + 0.2);
  EXPECT_EQ(on.failures, std::vector<std::string>{"Couldn't load VR device (oculus)"});
  EXPECT_EQ(on.succeeded, 0);
  EXPECT_FALSE(vr->IsSwitchingMode());
  EXPECT_FALSE(vr->IsVREnabled());
  EXPECT_FALSE(dynamic_cast<Veyra::VRSystemHostNative*>(vr->Runtime())->_isDeviceLoaded);
  engine->Step();
  EXPECT_EQ(queued.succeeded, 1) << "the request behind it was not stuck: VR is off already";
  EXPECT_FALSE(LogHas("Couldn't load VR device")) << "the runtime leaves reporting to its callers";
}

TEST_F(NativeSwitchTest, ADeviceLostWhileLoadedFailsToEnable) {
  VRSystem* vr = StartOn();
  ASSERT_TRUE(vr && vr->IsVREnabled());
  // Something outside the runtime unloads the device; the runtime still counts it loaded.
  XRSettings::LoadDeviceByName("None");
  engine->Step();
  ASSERT_FALSE(vr->IsVREnabled());
  Outcome again;
  vr->EnableVR(true, again.OnSuccess(), again.OnFailure());
  engine->Run(2);
  EXPECT_EQ(again.failures, std::vector<std::string>{"Couldn't enable VR device (cardboard)"});
  EXPECT_EQ(again.succeeded, 0);
  EXPECT_FALSE(vr->IsSwitchingMode());
}

TEST_F(NativeSwitchTest, SplitStereoTracksTheHeadByGyroscopeOrWithoutOne) {
  struct Case {
    const char* name;
    bool gyroscope;
    bool useEnableHeadtracking, useAccelerometerNoGyro;
    bool gyroCamera, noGyro;  // an enabled tracker of that kind after switching on
  };
  const Case cases[] = {{"gyroscope", true, true, true, true, false},
                        {"gyroscope, head tracking off", true, false, true, false, false},
                        {"no gyroscope", false, true, true, false, true},
                        {"no gyroscope, accelerometer off", false, true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    engine::SystemInfo::set_supportsGyroscope(c.gyroscope);
    VRSystem* vr = StartFramework(std::string(R"("vr": "SplitStereo", "useEnableHeadtracking": )") +
                                  (c.useEnableHeadtracking ? "true" : "false") + R"(, "useAccelerometerNoGyro": )" +
                                  (c.useAccelerometerNoGyro ? "true" : "false"));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vr->vrSystem(), "split");
    engine::Camera* cam = MainCamera();
    ASSERT_EQ(engine::Input::Gyro().Present(), c.gyroscope);
    Outcome on;
    vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
    engine->Run(5);
    ASSERT_EQ(on.succeeded, 1);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);
    auto* gyro = cam->GetComponent<Veyra::GyroCamera>();
    auto* noGyro = cam->GetComponent<Veyra::NoGyroHeadTracking>();
    EXPECT_EQ(gyro && gyro->enabled(), c.gyroCamera);
    EXPECT_EQ(noGyro && noGyro->enabled(), c.noGyro);
    Outcome off;
    vr->EnableVR(false, off.OnSuccess(), off.OnFailure());
    engine->Run(3);
    ASSERT_EQ(off.succeeded, 1);
    EXPECT_FALSE(gyro && gyro->enabled());
    EXPECT_FALSE(noGyro && noGyro->enabled());
    // A second switch-on enables the same tracker instead of adding another.
    vr->EnableVR(true);
    engine->Run(5);
    EXPECT_LE(cam->gameObject()->GetComponents<Veyra::GyroCamera>().size(), 1u);
    EXPECT_LE(cam->gameObject()->GetComponents<Veyra::NoGyroHeadTracking>().size(), 1u);
  }
}

TEST_F(NativeSwitchTest, AViewerStartingInVRShowsItsReticleOnlyOnceTheSwitchHasSucceeded) {
  for (auto mode : {Veyra::UniversalVRViewer::StartMode::On, Veyra::UniversalVRViewer::StartMode::KeepCurrent}) {
    const bool on = mode == Veyra::UniversalVRViewer::StartMode::On;
    SCOPED_TRACE(on ? "On" : "KeepCurrent");
    Restart();
    VRSystem* vr = Start();
    ASSERT_NE(vr, nullptr);
    engine::GameObject* head = main->gameObject();
    head->SetActive(false);
    engine::GameObject* visual = engine::GameObject::Create("Crosshair", engine::GameObject::Create("Reticle", head));
    auto* reticle = visual->transform()->parent()->gameObject()->AddComponent<Veyra::GazeCrosshair>();
    reticle->crosshair = visual->transform();
    auto* viewer = head->AddComponent<Veyra::UniversalVRViewer>();
    viewer->startMode = mode;
    head->SetActive(true);
    EXPECT_FALSE(reticle->IsVisible()) << "hidden from the viewer's creation";
    std::vector<bool> visible, switched;
    for (int i = 0; i < 8; ++i) {
      engine->Step();
      visible.push_back(reticle->IsVisible());
      switched.push_back(vr->IsVREnabled() && !vr->IsSwitchingMode());
    }
    // Hidden at first; with On the reticle appears in the frame the switch succeeds (the XR
    // flag is on a frame earlier, while the switch is still under way), not before.
    EXPECT_EQ(visible, switched);
    EXPECT_EQ(switched.back(), on);
    EXPECT_EQ(viewer->IsVREnabled(), on);
    EXPECT_EQ(Veyra::UniversalVRViewer::vrMode(), on);
    EXPECT_FALSE(viewer->EscapePressed());
  }
}

// A rig that records what the VR system asks of it.
class TestLensRig : public Veyra::LensRig {
 public:
  ENGINE_COMPONENT(TestLensRig)
  int inits = 0;
  void Init() override { ++inits; }
};

class LensVRTest : public VRRuntimeTest {
 protected:
  void SetUp() override {
    VRRuntimeTest::SetUp();
    if (!engine::ComponentRegistry::IsRegistered("TestLensRig"))
      engine::ComponentRegistry::Register<TestLensRig>("TestLensRig");
    oldAssets_ = engine::Paths::AssetsFolder();
    engine::Paths::SetAssetsFolder(data.Path());
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Paths::SetAssetsFolder(oldAssets_);
    engine::Resources::ClearCache();
    VRRuntimeTest::TearDown();
  }
  void WriteRig(const std::string& componentType) {
    engine::testing::WriteFile(data.File("LensCamera.json"),
                               R"({ "objects": [ { "id": "rig", "name": "LensCamera", "components": [ { "type": ")" +
                                   componentType + R"(" } ] } ] })");
    engine::Resources::ClearCache();
  }
  VRSystem* Start(bool vrAtStart = false) {
    return StartFramework(std::string(R"("vr": "LensVR", "enableVRAtStart": )") + (vrAtStart ? "true" : "false"));
  }
  static engine::Camera* ViewerCamera(const std::string& name = "Head") {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->cullingMask = engine::LayerMask(0x00FFu);
    go->AddComponent<Veyra::UniversalVRViewer>();
    return cam;
  }

 private:
  std::string oldAssets_;
};

TEST_F(LensVRTest, VROnPutsTheRigUnderTheCameraAndBlanksItAndVROffRestoresIt) {
  WriteRig("TestLensRig");
  VRSystem* vr = Start();
  ASSERT_NE(vr, nullptr);
  ASSERT_EQ(vr->vrSystem(), "lensvr");
  EXPECT_FALSE(vr->IsVREnabled()) << "enableVRAtStart false";
  engine::Camera* cam = ViewerCamera();
  Outcome on;
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  EXPECT_EQ(on.succeeded, 1) << "at once";
  EXPECT_EQ(on.camera, cam) << "the VR camera";
  EXPECT_TRUE(vr->IsVREnabled());
  auto* rig = engine::FindObjectOfType<TestLensRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->inits, 1);
  EXPECT_EQ(rig->head, cam->gameObject());
  EXPECT_EQ(rig->transform()->parent(), cam->transform());
  EXPECT_EQ(rig->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_TRUE(rig->gameObject()->activeInHierarchy());
  EXPECT_EQ(cam->cullingMask.value, 0u);
  EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::Nothing);
  EXPECT_FALSE(cam->allowMSAA);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);

  // On again (a scene's viewer asks once more): the camera's own settings are kept.
  vr->EnableVR(true);
  Outcome off;
  vr->EnableVR(false, off.OnSuccess(), off.OnFailure());
  EXPECT_EQ(off.succeeded, 1);
  EXPECT_FALSE(vr->IsVREnabled());
  EXPECT_EQ(cam->cullingMask.value, 0x00FFu);
  EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_FALSE(rig->gameObject()->activeSelf());

  vr->EnableVR(true);
  EXPECT_EQ(engine::FindObjectsOfType<TestLensRig>(true).size(), 1u) << "the rig is made once";
  EXPECT_EQ(rig->inits, 1);
  EXPECT_TRUE(rig->gameObject()->activeSelf());
}

TEST_F(LensVRTest, TheBlankedCameraGetsItsSettingsBackEvenWhenAnotherIsTheVRCameraNow) {
  WriteRig("TestLensRig");
  VRSystem* vr = Start();
  ASSERT_NE(vr, nullptr);
  engine::Camera* first = ViewerCamera("First");
  vr->EnableVR(true);
  ASSERT_EQ(first->cullingMask.value, 0u);
  // A second viewer takes over while VR is on; its camera is blanked, the first draws again.
  engine::Camera* second = ViewerCamera("Second");
  second->cullingMask = engine::LayerMask(0x0F0Fu);
  vr->EnableVR(true);
  EXPECT_EQ(second->cullingMask.value, 0u);
  EXPECT_EQ(first->cullingMask.value, 0x00FFu);
  EXPECT_EQ(first->clearFlags, engine::CameraClearFlags::SolidColor);
  // The second viewer goes; VR off restores the camera that was blanked, not the one asked.
  engine::Object::DestroyImmediate(second->gameObject()->GetComponent<Veyra::UniversalVRViewer>());
  Veyra::UniversalVRViewer::_instance() = first->GetComponent<Veyra::UniversalVRViewer>();  // current again
  vr->EnableVR(false);
  EXPECT_EQ(second->cullingMask.value, 0x0F0Fu);
  EXPECT_EQ(first->cullingMask.value, 0x00FFu);
}

TEST_F(LensVRTest, WithoutACameraTheErrorIsLoggedAndTheFlagStillFollows) {
  WriteRig("TestLensRig");
  VRSystem* vr = Start();
  ASSERT_NE(vr, nullptr);
  Outcome on;
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  EXPECT_TRUE(LogHas(std::string("E [veyra] ") + NO_CAMERA));
  EXPECT_EQ(on.succeeded, 1);
  EXPECT_EQ(on.camera, nullptr);
  EXPECT_TRUE(vr->IsVREnabled());
  EXPECT_EQ(engine::FindObjectOfType<TestLensRig>(true), nullptr) << "no rig without a camera";
}

TEST_F(LensVRTest, AMissingRigOrOneWithoutAControllerKeepsVROffAndReportsIt) {
  for (const char* rigType : {"", "Camera"}) {
    SCOPED_TRACE(*rigType ? "a prefab without a rig" : "no prefab");
    Restart();
    engine::Paths::SetAssetsFolder(data.Path());
    if (*rigType) WriteRig(rigType);
    else std::remove(data.File("LensCamera.json").c_str());
    engine::Resources::ClearCache();
    VRSystem* vr = Start();
    ASSERT_NE(vr, nullptr);
    engine::Camera* cam = ViewerCamera();
    Outcome on;
    vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
    EXPECT_EQ(on.failures, std::vector<std::string>{"Couldn't load VR device (lensvr)"});
    EXPECT_EQ(on.succeeded, 0);
    EXPECT_FALSE(vr->IsVREnabled());
    EXPECT_TRUE(LogHas("LensVR: ")) << "a clear error";
    EXPECT_EQ(cam->cullingMask.value, 0x00FFu) << "the camera keeps drawing";
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(engine::FindObjectsOfType<engine::Camera>(true).size(), 1u) << "nothing left of a rig prefab";
  }
}

TEST_F(LensVRTest, ASceneLoadWithVROnBuildsANewRigUnderTheNewCamera) {
  WriteRig("TestLensRig");
  engine::testing::WriteFile(data.File("Next.scene.json"),
                             R"({ "name": "Next", "objects": [ { "name": "Next Head", "tag": "MainCamera",
                                   "components": [ { "type": "Camera" }, { "type": "UniversalVRViewer" } ] } ] })");
  engine::RegisterMediaComponents();
  VRSystem* vr = Start(true);
  ASSERT_NE(vr, nullptr);
  EXPECT_TRUE(vr->IsVREnabled()) << "enableVRAtStart seeds the flag";
  ViewerCamera();
  vr->EnableVR(true);
  ASSERT_NE(engine::FindObjectOfType<TestLensRig>(), nullptr);
  engine::BuildList list;
  list.Add("Next", "Next.scene.json");
  engine::SceneManager::SetBuildList(list);
  ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
  engine->Step();
  engine->Step();
  engine::Camera* cam = vr->GetVRCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject()->name, "Next Head");
  EXPECT_EQ(engine::FindObjectsOfType<engine::Camera>(true).size(), 1u) << "the first camera went with its scene";
  auto rigs = engine::FindObjectsOfType<TestLensRig>(true);
  ASSERT_EQ(rigs.size(), 1u);
  EXPECT_EQ(rigs[0]->transform()->parent(), cam->transform());
  EXPECT_EQ(cam->cullingMask.value, 0u);
  vr->EnableVR(false);
  EXPECT_EQ(cam->cullingMask.value, engine::LayerMask::Everything().value) << "its own mask back";
}

TEST_F(VRRuntimeTest, TheEmulatorSwitchesAtOnceByTheEmulatorInputOnTheVRCamera) {
  Veyra::VROptions options;
  options.runtime = Veyra::VRRuntimeOverride::Emulator;
  Veyra::ApplyVROptions(options);
  VRSystem* vr = StartFramework(R"("vr": "SplitStereoAPI16", "enableVRAtStart": false)");
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->vrSystem(), "split");
  Outcome noCamera;
  vr->EnableVR(true, noCamera.OnSuccess(), noCamera.OnFailure());
  EXPECT_TRUE(LogHas(NO_CAMERA));
  EXPECT_EQ(noCamera.succeeded, 1);
  vr->EnableVR(false);

  engine::Camera* cam = MainCamera();
  Outcome on;
  vr->EnableVR(true, on.OnSuccess(), on.OnFailure());
  EXPECT_EQ(on.camera, cam);
  auto* input = cam->GetComponent<Veyra::VREmulatorInput>();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->enabled());
  vr->EnableVR(false);
  EXPECT_FALSE(input->enabled());
  EXPECT_FALSE(vr->IsVREnabled());
  vr->EnableVR(true);
  EXPECT_TRUE(input->enabled());
  EXPECT_EQ(cam->gameObject()->GetComponents<Veyra::VREmulatorInput>().size(), 1u);
  EXPECT_TRUE(on.failures.empty());
}

TEST_F(VRRuntimeTest, TheReticleSwitchedIsTheFirstGazeCrosshairAndTheViewersOwnStartsHidden) {
  VRSystem* vr = StartFramework(R"("vr": "LensVR")");
  ASSERT_NE(vr, nullptr);
  vr->EnableReticle(true);  // none loaded: nothing happens
  // A viewer with a reticle below it, as a scene puts the reticle prefab under the camera.
  engine::GameObject* head = engine::GameObject::Create("Head");
  head->SetActive(false);
  head->AddComponent<engine::Camera>();
  engine::GameObject* reticleGo = engine::GameObject::Create("Reticle", head);
  engine::GameObject* visual = engine::GameObject::Create("Crosshair", reticleGo);
  auto* reticle = reticleGo->AddComponent<Veyra::GazeCrosshair>();
  reticle->crosshair = visual->transform();
  auto* viewer = head->AddComponent<Veyra::UniversalVRViewer>();
  head->SetActive(true);
  EXPECT_EQ(viewer->defaultReticle, reticle) << "taken from below the viewer";
  EXPECT_FALSE(reticle->IsEnabled()) << "hidden from the viewer's creation";
  EXPECT_FALSE(visual->activeSelf());
  vr->EnableReticle(true);
  EXPECT_TRUE(reticle->IsEnabled());
  EXPECT_TRUE(visual->activeSelf());
  vr->EnableReticle(false);
  EXPECT_FALSE(reticle->IsVisible());

  // A reticle named by the scene wins over the one below.
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->SetActive(false);
  auto* named = engine::GameObject::Create("Named")->AddComponent<Veyra::GazeCrosshair>();
  named->EnableCrosshair(true);
  engine::GameObject::Create("Below", other)->AddComponent<Veyra::GazeCrosshair>();
  auto* second = other->AddComponent<Veyra::UniversalVRViewer>();
  second->defaultReticle = named;
  other->SetActive(true);
  EXPECT_EQ(second->defaultReticle, named);
  EXPECT_FALSE(named->IsEnabled());
}

}  // namespace
}  // namespace veyra_test
