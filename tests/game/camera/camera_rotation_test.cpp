// CameraRotation: drags turn the camera by the screen fraction, pitch stays within its
// limits, the yaw limit applies only when asked, and a re-enabled camera continues from
// where the view is instead of snapping back. The steer keys and the stick turn the view at
// the desktop controls' rate, within the same limits, and where asked ease it back to level
// once they let go; a drag never does.
#include "game/camera/camera_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/input/input_mapping.h"
#include "game/misc/debug_menu.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/input/desktop_controls.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;

class LatchInput final : public EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -100; }
  void OnFrameBegin() override { input->BeginFrame(1.0 / 60); }
  Input* input = nullptr;
};

// -180..180.
float Wrap(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

class CameraRotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.LoadConfig(InputConfig::DefaultPath()));
    Input::SetCurrent(&input);
    engine.InstallSystem(std::make_unique<LatchInput>()).input = &input;
    Screen::SetResolution(800, 600);
    // The keys' rates of these cases: 90 degrees a second, 4 per second back.
    engine::DesktopControls controls;
    controls.view.degreesPerSecond = 90;
    controls.view.returnSpeed = 4;
    Veyra::InputMapping::UseDesktopControls(controls);
    cam = GameObject::Create("Camera");
    rot = cam->AddComponent<CameraRotation>();
    engine.Step();
  }
  void TearDown() override {
    Input::SetCurrent(nullptr);
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step();
  }
  // Holds `key` for `frames` frames, then lets go.
  void Hold(KeyCode key, int frames) {
    input.FeedKey(key, true);
    Steps(frames);
    input.FeedKey(key, false);
    engine.Step();
  }

  void Drag(Vector2 from, Vector2 to) {
    input.FeedTouch(0, TouchPhase::Began, from);
    engine.Step();
    input.FeedTouch(0, TouchPhase::Moved, to);
    engine.Step();
    input.FeedTouch(0, TouchPhase::Ended, to);
    engine.Step();
  }
  [[nodiscard]] Vector3 Angles() const {
    Vector3 e = cam->transform()->localEulerAngles();
    return {Wrap(e.x), Wrap(e.y), Wrap(e.z)};
  }

  Engine engine;
  Input input;
  veyra_test::SceneRef<GameObject> cam{"cam"};
  veyra_test::SceneRef<CameraRotation> rot{"rot"};
};

TEST_F(CameraRotationTest, DragsTurnByTheScreenFractionWithinTheLimits) {
  struct Case {
    Vector2 from, to;
    bool reversed, clampedY;
    float pitch, yaw;  // expected Euler angles after the drag
  };
  const Case cases[] = {
      // Bottom edge to top edge: xAngle clamps at -80; reversed gives +80 pitch.
      {{400, 0}, {400, 600}, true, false, 80, 0},
      // A quarter of the width: 45 degrees of yaw, sign by direction.
      {{400, 300}, {600, 300}, true, false, 0, -45},
      {{400, 300}, {600, 300}, false, false, 0, 45},
      // Full width with the yaw limit: 180 clamps to 80.
      {{0, 300}, {800, 300}, false, true, 0, 80},
      // A third of the height down, not reversed: -30 pitch... up the screen is -90 per height.
      {{400, 300}, {400, 100}, false, false, 30, 0},
  };
  for (const Case& c : cases) {
    cam->transform()->set_localEulerAngles({0, 0, 0});
    rot->reversed = c.reversed;
    rot->clampedY = c.clampedY;
    rot->set_enabled(false);
    rot->set_enabled(true);
    Drag(c.from, c.to);
    const Vector3 a = Angles();
    EXPECT_NEAR(a.x, c.pitch, 0.01f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    EXPECT_NEAR(a.y, c.yaw, 0.01f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    EXPECT_NEAR(a.z, 0, 0.01f);
  }
}

TEST_F(CameraRotationTest, SecondDragContinuesFromTheFirst) {
  Drag({400, 300}, {600, 300});  // -45 yaw
  Drag({400, 300}, {600, 300});  // another -45
  EXPECT_NEAR(Angles().y, -90, 0.01f);
}

TEST_F(CameraRotationTest, ReEnabledCameraContinuesFromTheViewInsteadOfSnappingBack) {
  Drag({400, 300}, {600, 300});  // -45 yaw
  rot->set_enabled(false);          // paused
  rot->set_enabled(true);           // resumed
  // A tiny drag must move the view a little, not jump back to the centre.
  Drag({400, 300}, {408, 300});
  EXPECT_NEAR(Angles().y, -45 - 1.8f, 0.01f);
}

TEST_F(CameraRotationTest, ATinyWindowKeepsThePitchWithinItsLimits) {
  Screen::SetResolution(1, 1);
  Drag({0, 0}, {0, 10});
  const Vector3 a = Angles();
  ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
  EXPECT_NEAR(a.x, 80, 0.01f);
}

TEST_F(CameraRotationTest, KeysTurnTheViewAtTheRateInTheViewsOwnTermsWithinTheLimits) {
  const struct {
    KeyCode key;
    bool reversed;
    float pitch, yaw;  // after half a second
  } rows[] = {
      {KeyCode::RightArrow, true, 0, 45},  {KeyCode::RightArrow, false, 0, 45}, {KeyCode::A, true, 0, -45},
      {KeyCode::UpArrow, true, -45, 0},    {KeyCode::S, false, 45, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(KeyCodeName(r.key) + (r.reversed ? " reversed" : ""));
    cam->transform()->set_localEulerAngles({0, 0, 0});
    rot->reversed = r.reversed;
    rot->set_enabled(false);
    rot->set_enabled(true);
    input.FeedKey(r.key, true);
    Steps(30);
    EXPECT_NEAR(Angles().x, r.pitch, 0.01f);
    EXPECT_NEAR(Angles().y, r.yaw, 0.01f);
    EXPECT_NEAR(Angles().z, 0, 0.01f);
    input.FeedKey(r.key, false);
    engine.Step();
    EXPECT_FALSE(rot->Returning()) << "the default camera (a look-around) stays where the keys leave it";
  }
  // Held on: the pitch stops at its limit, the yaw at its limit only when it has one.
  cam->transform()->set_localEulerAngles({0, 0, 0});
  rot->reversed = true;
  rot->set_enabled(false);
  rot->set_enabled(true);
  Hold(KeyCode::UpArrow, 120);
  EXPECT_NEAR(Angles().x, -80, 0.01f);
  Hold(KeyCode::RightArrow, 150);  // 225 degrees
  EXPECT_NEAR(Angles().y, -135, 0.05f) << "a look-around turns all the way round";
  rot->clampedY = true;
  rot->maxY = 80;
  Hold(KeyCode::RightArrow, 150);
  EXPECT_NEAR(Angles().y, 80, 0.01f);
}

TEST_F(CameraRotationTest, TheRunsViewEasesBackToLevelWithinASecondOfTheKeysButNotOfADrag) {
  rot->keysReturn = true;
  rot->clampedY = true;
  // A short tap (0.3 s: 27 degrees) turns the view; it is level again within about a second.
  input.FeedKey(KeyCode::RightArrow, true);
  input.FeedKey(KeyCode::UpArrow, true);
  Steps(18);
  EXPECT_NEAR(Angles().y, 27, 0.01f);
  EXPECT_NEAR(Angles().x, -27, 0.01f);
  input.FeedKey(KeyCode::RightArrow, false);
  Steps(20);
  EXPECT_GT(Angles().y, 0.5f);
  EXPECT_LT(Angles().y, 27 * 0.3f) << "most of the way back in a third of a second";
  Steps(40);
  EXPECT_EQ(Angles().y, 0.0f) << "and exactly straight ahead within a second";
  EXPECT_NEAR(Angles().x, -80, 0.01f) << "a held axis keeps turning while the other eases back";
  input.FeedKey(KeyCode::UpArrow, false);
  Steps(60);
  EXPECT_NEAR(Angles().x, 0, 80 * 0.03f) << "nearly level within a second, from the limit";
  EXPECT_TRUE(rot->Returning());
  Steps(15);
  EXPECT_EQ(Angles().x, 0.0f) << "and then exactly level";
  EXPECT_FALSE(rot->Returning());

  // The phone's drag stays where it leaves the view, even after the keys.
  Hold(KeyCode::D, 20);
  ASSERT_TRUE(rot->Returning());
  Drag({400, 300}, {600, 300});
  EXPECT_FALSE(rot->Returning());
  const float yaw = Angles().y;
  // 30 degrees right by the keys (less a frame of easing), then a quarter width's drag: 45 back left.
  EXPECT_NEAR(yaw, 28.07f - 45, 0.05f) << "the drag went on from where the keys had the view";
  Steps(120);
  EXPECT_EQ(Angles().y, yaw);
  // A finger held still keeps the keys out.
  input.FeedTouch(0, TouchPhase::Began, {400, 300});
  input.FeedKey(KeyCode::RightArrow, true);
  Steps(30);
  EXPECT_EQ(Angles().y, yaw) << "a finger on the screen wins";
  input.FeedTouch(0, TouchPhase::Ended, {400, 300});
  Steps(2);
  EXPECT_GT(Angles().y, yaw) << "the keys turn again once it lifts";
  input.FeedKey(KeyCode::RightArrow, false);
}

// The shortest taps still turn the view, and the stick turns it at its strength.
TEST_F(CameraRotationTest, ATapShorterThanAFrameTurnsForOneFrameAndTheStickAtItsStrength) {
  input.FeedKey(KeyCode::RightArrow, true);
  input.FeedKey(KeyCode::RightArrow, false);
  Steps(3);
  EXPECT_NEAR(Angles().y, 1.5f, 0.01f) << "one frame at 90 degrees a second";
  input.SetJoystickName(0, "pad");
  input.SetJoystickAxis(0, 0, 0.6f);  // half way past the dead zone (0.2)
  Steps(60);
  EXPECT_NEAR(Angles().y, 1.5f + 45, 0.05f);
  input.SetJoystickAxis(0, 0, 0.1f);
  Steps(30);
  EXPECT_NEAR(Angles().y, 1.5f + 45, 0.05f) << "inside the dead zone the stick is at rest";
}

TEST_F(CameraRotationTest, RatesComeFromTheDesktopControlsAndAnOpenDebugPanelKeepsTheKeys) {
  engine::DesktopControls controls;
  controls.view.degreesPerSecond = 30;
  controls.view.returnSpeed = 0;  // no easing back
  controls.tilt.right = {KeyCode::L};
  Veyra::InputMapping::UseDesktopControls(controls);
  rot->keysReturn = true;
  Hold(KeyCode::RightArrow, 60);
  EXPECT_EQ(Angles().y, 0.0f) << "only the keys the controls name steer";
  Hold(KeyCode::L, 60);
  EXPECT_NEAR(Angles().y, 30, 0.01f);
  Steps(120);
  EXPECT_NEAR(Angles().y, 30, 0.01f) << "return speed 0 leaves the view where it is";
  EXPECT_FALSE(rot->Returning());

  GameObject* debug = GameObject::Create("DebugMenu");
  GameObject* panel = GameObject::Create("DebugPanel", debug);
  debug->AddComponent<DebugMenu>()->panel = panel;
  Hold(KeyCode::L, 60);
  EXPECT_NEAR(Angles().y, 30, 0.01f) << "the open panel's selection has the keys";
  rot->keysTurn = false;
  panel->SetActive(false);
  Hold(KeyCode::L, 60);
  EXPECT_NEAR(Angles().y, 30, 0.01f) << "a camera told not to turn by the keys";
}

}  // namespace
