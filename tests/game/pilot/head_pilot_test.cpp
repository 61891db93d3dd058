// HeadPilot: the autopilot's head brings a gyroscope-driven view onto a point at a human
// turning speed, through the sensors only, and holds a run's look through the pivot's turn.
#include "game/pilot/head_pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/vr/gyro_camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "tests/support/scene_ref.h"

namespace {

using engine::Vector3;

class HeadPilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<engine::Engine>();
    engine::Input::SetCurrent(&input);
    input.SetGyroPresent(true);
    Frame();
    pivot = engine::GameObject::Create("Pivot");
    engine::GameObject* head = engine::GameObject::Create("Head", pivot);
    camera = head->AddComponent<engine::Camera>();
    head->AddComponent<Veyra::GyroCamera>();
  }
  void TearDown() override {
    engine::Input::SetCurrent(nullptr);
    eng.reset();
  }
  void Frame() {
    input.BeginFrame(DT);
    eng->Step();
  }
  static constexpr float DT = 1.0f / 60;
  std::unique_ptr<engine::Engine> eng;
  engine::Input input;
  veyra_test::SceneRef<engine::GameObject> pivot{"pivot"};
  veyra_test::SceneRef<engine::Camera> camera{"camera"};
};

TEST_F(HeadPilotTest, TurnsTheViewOntoALookAtAHumanSpeedAndHoldsIt) {
  HeadPilot head(true);
  const LookAngles wanted{40, -10};  // right and a little up
  float last = 0, off = 180;
  for (int i = 0; i < 120; ++i) {
    off = head.TurnTowards(input, *camera, wanted, DT);
    Frame();
    const LookAngles now = AnglesOf(camera->transform()->forward());
    EXPECT_LE(std::fabs(engine::Mathf::DeltaAngle(last, now.yaw)), head.turnSpeed * DT + 0.01f) << "frame " << i;
    last = now.yaw;
  }
  const LookAngles now = AnglesOf(camera->transform()->forward());
  EXPECT_NEAR(now.yaw, 40, 0.5f);
  EXPECT_NEAR(now.pitch, -10, 0.5f);
  EXPECT_LT(off, 1.0f);
}

TEST_F(HeadPilotTest, ALocalLookIsKeptWhileThePivotTurnsAndTheTiltRollsThePhone) {
  HeadPilot head(true);
  pivot->transform()->set_localEulerAngles({0, 30, 0});  // the run's pivot turned by the tilt
  for (int i = 0; i < 90; ++i) {
    (void)head.TurnLocalTowards(input, *camera, {0, 12}, DT);
    head.Tilt(input, 20, DT);
    Frame();
  }
  const Vector3 local = camera->transform()->localEulerAngles();
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, local.x), 12, 0.5f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, local.y), 0, 0.5f);
  EXPECT_FLOAT_EQ(head.roll(), 20);
  const Vector3 a = engine::Input::Acceleration();
  EXPECT_NEAR(a.x / a.Magnitude(), std::sin(20 * engine::DEG2RAD), 1e-3f) << "the tilt's sideways share of gravity";
}

}  // namespace
