// The rig's head sensors: the accelerometer fallback's pitch, roll and turn rate, the
// desktop mouse look's pitch clamp, and the stand-alone gyroscope camera's bases.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/log.h"
#include "stereo/lens_accel_fall_back.h"
#include "stereo/lens_gyro.h"
#include "stereo/lens_gyro_emulator.h"
#include "stereo/lens_platform.h"
#include "tests/stereo/stereo_fixture.h"

namespace Veyra {
namespace {

using engine::Quaternion;
using engine::Vector3;

class LensSensorsTest : public testing::StereoTest {};

float Signed(float a) { return a > 180 ? a - 360 : a; }

TEST_F(LensSensorsTest, AccelFallBackTurnsBeyondTheDeadZoneAtItsRate) {
  struct Case {
    float sideways;
    float degreesPerSecond;  // about the head's own vertical axis, + to the right
  };
  // (0.5 - 0.07) × 120 = 51.6 degrees a second.
  const Case cases[] = {{0.5f, 51.6f}, {-0.5f, -51.6f}, {0.07f, 0.0f}, {-0.05f, 0.0f}, {0.2f, 15.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideways);
    engine::GameObject* head = engine::GameObject::Create("Head");
    head->AddComponent<LensAccelFallBack>();
    input().SetAcceleration({c.sideways, -1, 0});
    engine.Step();
    for (int i = 0; i < 30; ++i) {
      const Vector3 before = head->transform()->localEulerAngles();
      engine.Step();
      // The orientation the frame set from gravity, before its turn.
      const float pitch = std::atan2(0.0f, -1.0f) * 57.295776f + 180;
      const float roll = std::atan2(c.sideways, 1.0f) * -57.295776f;
      const Quaternion base = Quaternion::Euler(pitch, before.y, roll);
      const Quaternion turned = head->transform()->localRotation();
      const float turn = Quaternion::Angle(base, turned);
      EXPECT_NEAR(turn, std::fabs(c.degreesPerSecond) / 60.0f, 0.01f);
      if (c.degreesPerSecond != 0) {
        // The sense: the turn's axis is the head's own up, signed as asked.
        const Quaternion delta = base.Inverse() * turned;
        EXPECT_GT(delta.y * c.degreesPerSecond, 0);
      }
    }
    engine::Object::Destroy(head);
    engine.Step();
  }
}

TEST_F(LensSensorsTest, AccelFallBackPitchAndRollFollowGravity) {
  engine::GameObject* head = engine::GameObject::Create("Head");
  head->AddComponent<LensAccelFallBack>();
  input().SetAcceleration({0, 0, -1});  // lying face up: looking straight down
  engine.Step();
  Vector3 e = head->transform()->localEulerAngles();
  EXPECT_NEAR(Signed(e.x), 90, 0.01f);
  EXPECT_NEAR(Signed(e.z), 0, 0.01f);
  input().SetAcceleration({0.05f, -0.866f, -0.5f});  // tipped 30 degrees down, inside the dead zone
  engine.Step();
  e = head->transform()->localEulerAngles();
  EXPECT_NEAR(Signed(e.x), 30, 0.05f);
}

TEST_F(LensSensorsTest, GyroEmulatorLooksWithLeftAltAndNeverPitchesBeyondItsClamp) {
  engine::GameObject* head = engine::GameObject::Create("Head");
  head->transform()->set_localEulerAngles({-10, 30, 0});  // reads back as 350 degrees of pitch
  auto* look = head->AddComponent<LensGyroEmulator>();
  engine.Step();
  EXPECT_NEAR(look->rotX, -10, 1e-3f);
  EXPECT_NEAR(look->rotY, 30, 1e-3f);
  // Without Left Alt the mouse does nothing.
  input().FeedMouseDelta({0, 500});
  engine.Step();
  EXPECT_NEAR(Signed(head->transform()->eulerAngles().x), -10, 1e-2f);
  // With it, a still mouse keeps the view where it is (no snap to the clamp).
  input().FeedKey(engine::KeyCode::LeftAlt, true);
  engine.Step();
  EXPECT_NEAR(Signed(head->transform()->eulerAngles().x), -10, 1e-2f);
  float highest = 0, lowest = 0;
  for (int i = 0; i < 120; ++i) {
    input().FeedMouseDelta({20, i < 60 ? 400.0f : -400.0f});
    engine.Step();
    const float pitch = Signed(head->transform()->eulerAngles().x);
    highest = std::min(highest, pitch);
    lowest = std::max(lowest, pitch);
    EXPECT_LE(std::fabs(look->rotX), 80.0f);
  }
  EXPECT_NEAR(highest, -80, 0.05f);
  EXPECT_NEAR(lowest, 80, 0.05f);
  EXPECT_GT(look->rotY, 30);  // "Mouse X" turned it right
}

TEST_F(LensSensorsTest, GyroWithoutAGyroscopeSaysSoAndPressesCycleTheBase) {
  engine::Log::BeginCapture();
  engine::GameObject* go = engine::GameObject::Create("GyroCam");
  auto* gyro = go->AddComponent<LensGyro>();
  EXPECT_FALSE(gyro->gyroBool);
  EXPECT_TRUE(engine::Log::CapturedContains("gyro bool = False"));
  EXPECT_TRUE(engine::Log::CapturedContains("No Gyro Support"));
  const char* expected[] = {"Set initial = (0.0, 0.0, 0.0)", "Set initial = (0.0, 180.0, 0.0)",
                            "Set initial = (90.0, -180.0, 0.0)", "Set initial = (0.0, 0.0, 0.0)"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    input().FeedMouseButton(0, true);
    engine.Step();
    input().FeedMouseButton(0, false);
    engine.Step();
    EXPECT_TRUE(engine::Log::CapturedContains(expected[i]));
    EXPECT_EQ(gyro->loopert, (i + 1) % 3);
  }
  engine::Log::EndCapture();
  // Without a gyroscope the fixed test attitude turns the base (no correction is set).
  const Quaternion want = Quaternion::Euler(gyro->initial) * gyro->testQuaternion.Normalized();
  EXPECT_LT(Quaternion::Angle(go->transform()->rotation(), want), 0.1f);
}

TEST_F(LensSensorsTest, GyroTurnsTheBaseByTheCorrectedAttitude) {
  input().SetGyroPresent(true);
  input().SetGyroAttitude(Quaternion::Euler(10, 20, 30));
  engine.Step();
  engine::GameObject* go = engine::GameObject::Create("GyroCam");
  auto* gyro = go->AddComponent<LensGyro>();
  EXPECT_TRUE(gyro->gyroBool);
  EXPECT_EQ(gyro->rotFix, (Quaternion{0, 0, 0.7071f, 0.7071f}));
  engine.Step();
  const Quaternion want = Quaternion::Euler(0, 180, 0) * (Quaternion::Euler(10, 20, 30) * gyro->rotFix);
  EXPECT_LT(Quaternion::Angle(go->transform()->rotation(), want), 0.1f);
}

TEST(LensPlatform, HelpersReportTheScreenAndDoNothingElse) {
  engine::Engine engine;
  engine::Screen::SetResolution(800, 480);
  LensAndroid::Init();
  LensWP8::Vibrate();
  LensWP8::Vibrate(30);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);
  EXPECT_EQ(LensAndroid::WidthPixels(), 800);
  EXPECT_EQ(LensWP8::HeightPixels(), 480);
  EXPECT_EQ(LensWP8::DeviceOrientation(), (Quaternion{0, 0, 0, 0}));
}

}  // namespace
}  // namespace Veyra
