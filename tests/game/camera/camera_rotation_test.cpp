// CameraRotation: drags turn the camera by the screen fraction, pitch stays within its
// limits, the yaw limit applies only when asked, and a re-enabled camera continues from
// where the view is instead of snapping back.
#include "game/camera/camera_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/screen.h"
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
    cam = GameObject::Create("Camera");
    rot = cam->AddComponent<CameraRotation>();
    engine.Step();
  }
  void TearDown() override { Input::SetCurrent(nullptr); }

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

}  // namespace
