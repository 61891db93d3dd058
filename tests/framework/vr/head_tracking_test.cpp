// Head tracking and camera helpers: the no-gyroscope tracker's output for sensor tracks,
// its tilt events, calibration and debug overlay; the gyroscope camera and its yaw
// calibration; drag and key looking; position tracking; view centring; the controller
// pointer manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/vr/center_view_direction_vr.h"
#include "framework/vr/gvr_manager.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "framework/vr/touch_mouse_camera.h"
#include "framework/vr/track_position.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_emulator_input.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/gui.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using engine::Quaternion;
using engine::Vector3;
using Veyra::NoGyroHeadTracking;

// Degrees in -180..180.
float Signed(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

/// A VR runtime that is on or off as the test says.
class SwitchRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  bool on = true;
  [[nodiscard]] bool IsVREnabled() const override { return on; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
};

class HeadTrackingTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine->System<engine::InputSystem>();
  }
  engine::Input& input() { return engine->System<engine::InputSystem>().input(); }
  /// The framework started (with `flags` in the profile), its VR runtime on or off as the test says.
  SwitchRuntime* StartFramework(const std::string& flags = "") {
    UseSettings(SettingsJson(flags.empty() ? "" : R"("flags": [)" + flags + "]"));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    if (!RunUntilStarted()) return nullptr;
    auto runtime = std::make_unique<SwitchRuntime>();
    SwitchRuntime* raw = runtime.get();
    Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
    return raw;
  }
  /// A tracker on a fresh object, not limited to VR; its filter jumps to each reading when `jump`.
  NoGyroHeadTracking* Tracker(bool jump = true, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Head", parent);
    auto* t = go->AddComponent<NoGyroHeadTracking>();
    t->enableOnlyInVR = false;
    if (jump) t->rotationSpeed = 60;  // k = 1 at 60 frames a second
    return t;
  }
  Vector3 Euler(NoGyroHeadTracking* t) { return t->transform()->localEulerAngles(); }
};

TEST_F(HeadTrackingTest, ThePitchFollowsGravityAndNeverShowsUpsideDownWhenLocked) {
  struct Case {
    const char* name;
    Vector3 acceleration;
    float locked, unlocked;  // pitch, degrees (0..360)
  };
  const Case cases[] = {
      {"upright, looking ahead", {0, -1, 0}, 0, 0},
      {"looking down 30 degrees", {0, -0.866f, -0.5f}, 30, 30},
      {"lying flat face up: looking straight down", {0, 0, -1}, 90, 90},
      {"lying flat face down: looking straight up", {0, 0, 1}, 270, 270},
      {"past straight down", {0, 0.5f, -0.866f}, 90, 120},
      {"past straight up", {0, 0.5f, 0.866f}, 270, 240},
      {"upside down exactly", {0, 1, 0}, 180, 180},
  };
  ASSERT_NE(StartFramework(), nullptr);
  for (bool lock : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lock ? ", locked" : ", unlocked"));
      NoGyroHeadTracking* t = Tracker();
      t->lockUpsideDown = lock;
      input().SetAcceleration(c.acceleration);
      engine->Step();
      // Compared as rotations: a pitch past 90 reads back as another triple of angles.
      const Quaternion expected = Quaternion::Euler(lock ? c.locked : c.unlocked, 0, 0);
      EXPECT_LT(Quaternion::Angle(t->transform()->localRotation(), expected), 0.05f) << Euler(t).x;
      engine::Object::Destroy(t->gameObject());
    }
  }
}

TEST_F(HeadTrackingTest, TheFilterEasesAtItsRateAndJumpsWhenAFrameTakesLongerThanItsTime) {
  ASSERT_NE(StartFramework(), nullptr);
  NoGyroHeadTracking* t = Tracker(false);
  input().SetAcceleration({0, -1, 0});
  engine->Step();
  EXPECT_NEAR(t->accelerator.y, -1.0f / 60.0f * 2.5f, 1e-4f) << "k = dt × 2.5 of the way from zero";
  engine->RunFor(3);
  EXPECT_NEAR(t->accelerator.y, -1, 0.01f);
  // A frame of half a second (k = 1.25, taken as 1) lands on the reading at once.
  engine->clock().SetFramesPerSecond(2);
  input().SetAcceleration({0, 0, -1});
  engine->Step();
  EXPECT_NEAR(t->accelerator.y, 0, 1e-5f);
  EXPECT_NEAR(t->accelerator.z, -1, 1e-5f);
  EXPECT_NEAR(Signed(Euler(t).x), 90, 0.01f);
  // A reading too short to have a direction is zero.
  input().SetAcceleration({0, 0, 0});
  engine->Step();
  EXPECT_EQ(t->accelerator, Vector3{});
}

TEST_F(HeadTrackingTest, WhileVRIsOffTheTrackerDoesNothingUnlessToldToRunAlways) {
  SwitchRuntime* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  vr->on = false;
  NoGyroHeadTracking* t = Tracker();
  t->enableOnlyInVR = true;
  t->transform()->set_localEulerAngles({0, 45, 0});
  input().SetAcceleration({0, 0, -1});
  engine->Run(3);
  EXPECT_NEAR(Euler(t).y, 45, 1e-3f);
  EXPECT_EQ(t->accelerator, Vector3{});
  vr->on = true;
  engine->Step();
  EXPECT_NEAR(Signed(Euler(t).x), 90, 0.01f);
}

TEST_F(HeadTrackingTest, TheHeadingIsTakenOnceAfterCalibrationEvenWhenItIsZero) {
  ASSERT_NE(StartFramework(), nullptr);
  input().SetAcceleration({0, -1, 0});
  input().SetCompassHeading(0, 0);  // north: a heading of exactly 0
  NoGyroHeadTracking* t = Tracker();
  int started = 0, finished = 0;
  t->AddCompassCalibrationStartedListener([&](NoGyroHeadTracking* s) { started += s == t; });
  t->AddCompassCalibrationFinishedListener([&](NoGyroHeadTracking* s) { finished += s == t; });
  engine->Step();
  EXPECT_TRUE(engine::Input::Compass().Enabled()) << "switched on at the first frame";
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(t->compassFinishedCalibrating);
  engine->RunFor(1.05);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(t->compassFinishedCalibrating);
  EXPECT_TRUE(t->StartingHeadingTaken());
  EXPECT_EQ(t->startingHeading, 0);
  // The head turns 30 degrees to the right: the view follows, the start stays north.
  input().SetCompassHeading(30, 30);
  engine->Step();
  EXPECT_EQ(t->startingHeading, 0) << "a heading of 0 is not taken again";
  EXPECT_NEAR(t->heading, 30, 1e-3f);
  EXPECT_NEAR(Signed(Euler(t).y), 30, 1e-3f);
  // Across north the heading takes the short way: 350 is 10 degrees to the left.
  input().SetCompassHeading(350, 350);
  engine->Step();
  EXPECT_NEAR(Signed(t->heading), -10, 1e-3f);
}

TEST_F(HeadTrackingTest, TheTurnAddsTheSidewaysShareToTheHeadingFromTheStart) {
  ASSERT_NE(StartFramework(), nullptr);
  input().SetCompassHeading(100, 100);
  const Vector3 tilted = Vector3{0.5f, -0.866f, 0}.Normalized();  // head rolled 30 degrees right
  input().SetAcceleration(tilted);
  NoGyroHeadTracking* t = Tracker();
  engine->RunFor(1.1);
  EXPECT_EQ(t->startingHeading, 100);
  input().SetCompassHeading(130, 130);
  engine->Step();
  const float share = std::atan2(tilted.x, std::sqrt(tilted.y * tilted.y)) * NoGyroHeadTracking::RAD_TO_DEG;
  EXPECT_NEAR(Signed(Euler(t).y), 30 + share, 1e-2f);
  EXPECT_NEAR(Signed(Euler(t).z), 0, 1e-3f) << "no roll";
  // While calibrating again the heading eases back to 0.
  t->rotationSpeed = 2.5f;
  t->StartCompassCalibration();
  EXPECT_FALSE(t->compassFinishedCalibrating);
  const float before = t->heading;
  engine->Step();
  EXPECT_LT(std::fabs(t->heading), std::fabs(before));
}

TEST_F(HeadTrackingTest, ANewParentAfterTheStartingHeadingStartsANewCalibration) {
  ASSERT_NE(StartFramework(), nullptr);
  input().SetCompassHeading(45, 45);
  engine::GameObject* rigA = engine::GameObject::Create("RigA");
  engine::GameObject* rigB = engine::GameObject::Create("RigB");
  NoGyroHeadTracking* t = Tracker(true, rigA);
  int started = 0;
  t->AddCompassCalibrationStartedListener([&](NoGyroHeadTracking*) { ++started; });
  engine->RunFor(1.1);
  ASSERT_TRUE(t->StartingHeadingTaken());
  EXPECT_EQ(t->cameraParent, rigA->transform());
  EXPECT_EQ(started, 1);
  engine->Run(10);
  EXPECT_EQ(started, 1) << "the same parent: no new calibration";
  t->transform()->SetParent(rigB->transform());
  input().SetCompassHeading(200, 200);
  engine->Step();
  EXPECT_EQ(started, 2);
  EXPECT_FALSE(t->compassFinishedCalibrating);
  EXPECT_EQ(t->cameraParent, rigB->transform());
  engine->RunFor(1.1);
  EXPECT_EQ(t->startingHeading, 200) << "the heading under the new parent";
}

TEST_F(HeadTrackingTest, WithTheCompassOffOnlyThePitchFollowsAndTiltsAreReportedOncePerTilt) {
  ASSERT_NE(StartFramework(R"("TEST_NO_COMPASS")"), nullptr);
  NoGyroHeadTracking* t = Tracker();
  t->useTilt = true;
  t->transform()->set_localEulerAngles({0, 25, 5});
  std::vector<std::string> events;
  t->AddTiltLeftListener([&](NoGyroHeadTracking*) { events.push_back("left"); });
  t->AddTiltRightListener([&](NoGyroHeadTracking*) { events.push_back("right"); });
  const int id = t->AddTiltListener([&](float x) { events.push_back(x < 0 ? "tilt<0" : "tilt>0"); });
  auto hold = [&](float x, int frames) {
    input().SetAcceleration(Vector3{x, -1, 0}.Normalized());
    engine->Run(frames);
  };
  hold(-0.5f, 5);
  EXPECT_FALSE(engine::Input::Compass().Enabled()) << "the test flag keeps it off";
  EXPECT_EQ(events, (std::vector<std::string>{"left", "tilt<0"})) << "once per tilt";
  EXPECT_TRUE(t->tilted);
  EXPECT_NEAR(Euler(t).y, 25, 1e-3f) << "yaw kept";
  EXPECT_NEAR(Euler(t).z, 5, 1e-3f) << "roll kept";
  hold(0.1f, 1);  // back inside the dead zone
  EXPECT_FALSE(t->tilted);
  hold(0.5f, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"left", "tilt<0", "right", "tilt>0"}));
  events.clear();
  t->tiltEventOnEveryFrame = true;
  hold(0.5f, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"right", "tilt>0", "right", "tilt>0", "right", "tilt>0"}));
  events.clear();
  t->RemoveTiltListener(id);
  hold(-0.5f, 1);
  EXPECT_EQ(events, std::vector<std::string>{"left"}) << "unsubscribed";
}

TEST_F(HeadTrackingTest, TiltsAreNotReportedWhileTheCompassIsOnUnlessAsked) {
  ASSERT_NE(StartFramework(), nullptr);
  NoGyroHeadTracking* t = Tracker();
  t->useTilt = true;
  int tilts = 0;
  t->AddTiltListener([&](float) { ++tilts; });
  input().SetAcceleration(Vector3{0.6f, -1, 0}.Normalized());
  engine->Run(3);
  EXPECT_EQ(tilts, 0) << "the compass is on";
  t->useTiltOnlyWhenCompassIsDisabled = false;
  engine->Run(3);
  EXPECT_EQ(tilts, 1);
}

TEST_F(HeadTrackingTest, TheDebugBuildShowsTheSensorOverlay) {
  engine->System<engine::GUISystem>();
  ASSERT_NE(StartFramework(R"("DEBUG")"), nullptr);
  NoGyroHeadTracking* t = Tracker();
  input().SetAcceleration({0.123f, -0.987f, 0.004f});
  engine->Step();
  engine->Step();
  const auto& list = engine::GUI::DrawList();
  ASSERT_EQ(list.size(), 10u);
  const float ys[] = {5, 50, 95, 150, 195, 250, 295, 350, 395, 440};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(list[i].rect, engine::Rect(5, ys[i], 200, 40)) << i;
  EXPECT_EQ(list[0].text, "AX:0.120");
  EXPECT_EQ(list[1].text, "AY:-0.990");
  EXPECT_EQ(list[2].text, "AZ:0.000");
  const char* labels[] = {"AX:", "AY:", "AZ:", "RC:", "MYZ:", "RZ:", "AX:", "AZ:", "H:", "H-AZ:"};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(list[i].text.rfind(labels[i], 0), 0u) << list[i].text;
    const std::string number = list[i].text.substr(list[i].text.find(':') + 1);
    EXPECT_EQ(number.size() - number.find('.'), 4u) << "three decimals: " << list[i].text;
  }
  (void)t;
}

TEST_F(HeadTrackingTest, TheGyroCameraFollowsTheAttitudeAndCalibratesItsYaw) {
  engine::GameObject* rig = engine::GameObject::Create("Rig");
  engine::GameObject* head = engine::GameObject::Create("Head", rig);
  auto* cam = head->AddComponent<Veyra::GyroCamera>();
  input().SetGyroAttitude(Quaternion::Euler(10, 30, 0));  // looking 30 degrees right, 10 down
  engine->Step();
  EXPECT_TRUE(engine::Input::Gyro().Enabled()) << "switched on";
  Vector3 e = head->transform()->eulerAngles();
  EXPECT_NEAR(Signed(e.x), 10, 1e-3f);
  EXPECT_NEAR(Signed(e.y), 30, 1e-3f);
  EXPECT_NEAR(cam->appliedGyroYAngle, 30, 1e-3f);
  // The parent's turn comes on top.
  rig->transform()->set_eulerAngles({0, 90, 0});
  engine->Step();
  EXPECT_NEAR(Signed(head->transform()->eulerAngles().y), 120, 1e-3f);
  cam->localRotation = false;
  engine->Step();
  EXPECT_NEAR(Signed(head->transform()->eulerAngles().y), 30, 1e-3f);
  // Looking 30 degrees to the right of the start, calibrate: that is straight ahead now.
  cam->CalibrateYAngle();
  EXPECT_NEAR(cam->calibrationYAngle, 30, 1e-3f);
  engine->Step();
  e = head->transform()->eulerAngles();
  EXPECT_NEAR(Signed(e.y), 0, 1e-3f);
  EXPECT_NEAR(Signed(e.x), 10, 1e-3f);
}

TEST_F(HeadTrackingTest, WithoutAGyroscopeTheGyroCameraDisablesItselfAndLeavesTheCamera) {
  input().SetGyroPresent(false);
  engine->Step();
  engine::GameObject* head = engine::GameObject::Create("Head");
  head->transform()->set_eulerAngles({5, 70, 0});
  auto* cam = head->AddComponent<Veyra::GyroCamera>();
  engine->Run(3);
  EXPECT_FALSE(cam->enabled());
  EXPECT_NEAR(head->transform()->eulerAngles().y, 70, 1e-3f);
  EXPECT_NEAR(head->transform()->eulerAngles().x, 5, 1e-3f);
  EXPECT_FALSE(engine::Input::Gyro().Enabled());
}

TEST_F(HeadTrackingTest, ADragTurnsTheSameAtEveryFrameRate) {
  // 100 pixels right and 50 up in one frame: about 8.3 degrees of turn (left: the view is
  // dragged like the world) and 4.2 degrees of pitch (down), whatever the frame time.
  for (double fps : {60.0, 30.0, 144.0}) {
    SCOPED_TRACE(fps);
    Restart();
    engine->System<engine::InputSystem>();
    engine->clock().SetFramesPerSecond(fps);
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<Veyra::TouchMouseCamera>();
    input().FeedTouch(0, engine::TouchPhase::Began, {400, 300});
    engine->Step();
    EXPECT_TRUE(cam->pressed);
    input().FeedTouch(0, engine::TouchPhase::Moved, {500, 350});
    engine->Step();
    const Vector3 e = cam->transform()->eulerAngles();
    EXPECT_NEAR(Signed(e.y), -100 * 5 / 60.0f, 1e-2f);
    EXPECT_NEAR(Signed(e.x), 50 * 5 / 60.0f, 1e-2f);
    EXPECT_NEAR(Signed(e.z), 0, 1e-3f) << "no roll";
    input().FeedTouch(0, engine::TouchPhase::Ended, {600, 350});
    engine->Step();
    EXPECT_FALSE(cam->pressed);
    EXPECT_NEAR(Signed(cam->transform()->eulerAngles().y), -100 * 5 / 60.0f, 1e-2f) << "the release turns nothing";
  }
}

TEST_F(HeadTrackingTest, TheMouseDragsWhenNoFingerIsDown) {
  auto* cam = engine::GameObject::Create("Cam")->AddComponent<Veyra::TouchMouseCamera>();
  input().FeedMouseMove({100, 100});
  input().FeedMouseButton(0, true);
  engine->Step();
  input().FeedMouseMove({160, 100});
  engine->Step();
  EXPECT_NEAR(Signed(cam->transform()->eulerAngles().y), -60 * 5 / 60.0f, 1e-2f);
  input().FeedMouseButton(0, false);
  engine->Step();
  input().FeedMouseMove({300, 100});
  engine->Step();
  EXPECT_NEAR(Signed(cam->transform()->eulerAngles().y), -5, 1e-2f) << "no drag without the button";
}

TEST_F(HeadTrackingTest, TheEmulatorInputLooksWithTheKeysWhenNotDragging) {
  ASSERT_TRUE(input().LoadConfig(engine::InputConfig::DefaultPath()));
  auto* look = engine::GameObject::Create("Cam")->AddComponent<Veyra::VREmulatorInput>();
  input().FeedKey(engine::KeyCode::RightArrow, true);
  engine->RunFor(1);
  input().FeedKey(engine::KeyCode::RightArrow, false);
  engine->RunFor(1);
  // 50 degrees a second at full axis; the keyboard axis ramps up and falls back at 3 a second.
  const float yaw = Signed(look->transform()->localEulerAngles().y);
  EXPECT_GT(yaw, 40);
  EXPECT_LT(yaw, 55);
  input().FeedKey(engine::KeyCode::UpArrow, true);
  engine->RunFor(0.5);
  input().FeedKey(engine::KeyCode::UpArrow, false);
  engine->RunFor(1);
  const Vector3 e = look->transform()->localEulerAngles();
  EXPECT_LT(Signed(e.x), -10) << "up looks up";
  EXPECT_NEAR(Signed(e.z), 0, 1e-3f);
  // While a drag is under way the keys do nothing.
  input().FeedTouch(0, engine::TouchPhase::Began, {10, 10});
  engine->Step();
  const float before = Signed(look->transform()->localEulerAngles().y);
  input().FeedKey(engine::KeyCode::RightArrow, true);
  engine->RunFor(0.5);
  EXPECT_TRUE(look->pressed);
  EXPECT_NEAR(Signed(look->transform()->localEulerAngles().y), before, 1e-3f);
}

TEST_F(HeadTrackingTest, TrackPositionKeepsItsOffsetUnderTheTargetsParent) {
  engine::GameObject* follower = engine::GameObject::Create("Follower");
  follower->transform()->set_position({1, 2, 3});
  auto* track = follower->AddComponent<Veyra::TrackPosition>();
  engine->Step();
  EXPECT_EQ(follower->transform()->position(), (Vector3{1, 2, 3})) << "no target: nothing";

  engine::GameObject* vehicleParent = engine::GameObject::Create("Track");
  engine::GameObject* vehicle = engine::GameObject::Create("Jet", vehicleParent);
  vehicle->transform()->set_position({10, 0, 0});
  track->offset = {0, 1.5f, -2};
  track->SetTarget(vehicle->transform());
  EXPECT_EQ(follower->transform()->parent(), vehicleParent->transform()) << "moved under the target's parent";
  EXPECT_EQ(follower->transform()->position(), (Vector3{10, 1.5f, -2})) << "at once";
  vehicle->transform()->set_position({10, 0, 25});
  engine->Step();
  EXPECT_EQ(follower->transform()->position(), (Vector3{10, 1.5f, 23}));

  track->keepSameParent = false;
  follower->transform()->SetParent(nullptr);
  engine->Step();
  EXPECT_EQ(follower->transform()->parent(), nullptr);
  engine::Object::Destroy(vehicle);
  engine->Step();
  engine->Step();
  EXPECT_EQ(track->target, nullptr) << "a destroyed target ends the following";
}

class CenterViewTest : public HeadTrackingTest {
 protected:
  /// A rig at yaw `rigYaw` with a viewer camera looking `headYaw` to its right.
  void MakeRig(float rigYaw, float headYaw) {
    rig = engine::GameObject::Create("Rig");
    rig->transform()->set_eulerAngles({0, rigYaw, 0});
    head = engine::GameObject::Create("Head", rig);
    head->AddComponent<engine::Camera>();
    head->AddComponent<Veyra::UniversalVRViewer>();
    head->transform()->set_localEulerAngles({0, headYaw, 0});
    center = rig->AddComponent<Veyra::CenterViewDirectionVR>();
  }
  float HeadYaw() const { return Signed(head->transform()->eulerAngles().y); }
  veyra_test::SceneRef<engine::GameObject> rig{"rig"}, head{"head"};
  veyra_test::SceneRef<Veyra::CenterViewDirectionVR> center{"center"};
};

TEST_F(CenterViewTest, RecenteringTurnsTheRigSoTheViewFacesTheChosenDirection) {
  MakeRig(10, 40);
  engine->Step();
  EXPECT_NEAR(HeadYaw(), 50, 1e-3f) << "VR is off: no recentring at start";
  center->RecenterOrigional();
  EXPECT_NEAR(HeadYaw(), 10, 1e-3f) << "the rig's forward at start";
  const float rigYaw = Signed(rig->transform()->eulerAngles().y);
  head->transform()->set_localEulerAngles({0, 70, 0});
  center->RecenterCurrent();
  EXPECT_NEAR(HeadYaw(), rigYaw, 1e-3f) << "the rig's forward before the call";

  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform()->set_position({10, 0, 0});
  center->RecenterOnTarget(target->transform());
  EXPECT_NEAR(HeadYaw(), 90, 1e-2f) << "faces the target";
}

TEST_F(CenterViewTest, OutsideVROnlyAskedRecenteringAtStartAndNeverForANoGyroHead) {
  MakeRig(0, 30);
  center->onlyVR = false;
  engine->Step();
  EXPECT_NEAR(HeadYaw(), 0, 1e-3f) << "recentred at start";
  head->AddComponent<NoGyroHeadTracking>()->set_enabled(false);
  head->transform()->set_localEulerAngles({0, 60, 0});
  const float before = HeadYaw();
  center->RecenterOrigional();
  EXPECT_NEAR(HeadYaw(), before, 1e-3f) << "the compass heading is absolute: nothing turns";
  const float rigYaw = Signed(rig->transform()->eulerAngles().y);
  engine::Object::DestroyImmediate(head);
  center->RecenterCurrent();  // no viewer: nothing
  EXPECT_NEAR(Signed(rig->transform()->eulerAngles().y), rigYaw, 1e-3f);
}

TEST_F(HeadTrackingTest, TheControllerPointerIsPlacedUnderEachNewScenesMainCamera) {
  engine::BuildList list;
  list.Add("Empty", "scenes/Start.scene.json");
  engine::SceneManager::SetBuildList(list);
  // A main camera that survives scene loads gets one more pointer per scene change.
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  engine->DontDestroyOnLoad(cam);
  engine::GameObject* pointer = engine::GameObject::Create("Pointer");
  engine::GameObject* manager = engine::GameObject::Create("Gvr");
  manager->SetActive(false);
  auto* gvr = manager->AddComponent<Veyra::GvrManager>();
  gvr->gvrControllerPointer = pointer;
  engine->DontDestroyOnLoad(pointer);
  pointer->SetActive(false);
  manager->SetActive(true);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
    engine->Step();
    ASSERT_EQ(cam->transform()->childCount(), static_cast<size_t>(i));
    engine::Transform* placed = cam->transform()->GetChild(static_cast<size_t>(i - 1));
    EXPECT_TRUE(placed->gameObject()->activeSelf());
    EXPECT_EQ(placed->localPosition(), Vector3::zero());
    EXPECT_EQ(placed->localRotation(), Quaternion::identity());
  }
  EXPECT_TRUE(manager->IsAlive()) << "the manager survives the loads";
}

}  // namespace
}  // namespace veyra_test
