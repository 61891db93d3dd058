// The simulated phone's sensors: what a pose reads with and without a gyroscope, and that
// only changes are fed, so a timeline's readings stay while nobody moves the phone.
#include "platform/engine/input/simulated_head.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/input/input.h"

namespace {

using engine::Input;
using engine::Quaternion;
using engine::SimulatedHead;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SimulatedHead, APoseReadsAsAPhoneHeldFlatOrUprightInAHeadset) {
  struct Case {
    const char* name;
    SimulatedHead::Pose pose;
    Vector3 withGyro, withoutGyro;
  };
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
  const Case cases[] = {
      {"at rest", {}, {0, 0, -1}, {0, -1, 0}},
      {"looking down 30", {30, 0, 0, 0}, {0, 0, -1}, {0, -c30, -s30}},
      {"turned right 90", {0, 90, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {"rolled right 30", {0, 0, 30, 0}, {s30, 0, -c30}, {s30, -c30, 0}},
      {"tipped away 30", {0, 0, 0, 30}, {0, s30, -c30}, {0, -c30, s30}},
      {"looking down 30, tipped away 30", {30, 0, 0, 30}, {0, s30, -c30}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(SimulatedHead::Acceleration(c.pose, true), c.withGyro);
    ExpectNear(SimulatedHead::Acceleration(c.pose, false), c.withoutGyro);
  }
  // The heading is the yaw from north, 0..360.
  for (auto [yaw, heading] : {std::pair{0.0f, 0.0f}, {90.0f, 90.0f}, {-90.0f, 270.0f}, {370.0f, 10.0f}, {-360.0f, 0.0f}})
    EXPECT_NEAR(SimulatedHead::Heading({0, yaw, 0, 0}), heading, 1e-4f) << yaw;
  EXPECT_LT(Quaternion::Angle(SimulatedHead::Attitude({10, 30, 0, 0}), Quaternion::Euler(10, 30, 0)), 1e-3f);
}

TEST(SimulatedHead, WithAGyroscopeTheHeadTurnsTheAttitudeAndTheCompass) {
  Input input;
  SimulatedHead head(true);
  head.Feed(input, {}, 0);
  input.BeginFrame(1 / 60.0);
  EXPECT_TRUE(input.State().Gyro().Present());
  input.State().Compass().SetEnabled(true);
  input.State().Gyro().SetEnabled(true);
  EXPECT_EQ(input.State().Compass().MagneticHeading(), 0);
  head.Feed(input, {5, 30, 0, 0}, 1 / 60.0);
  input.BeginFrame(1 / 60.0);
  const auto& s = input.State();
  EXPECT_LT(Quaternion::Angle(s.Gyro().Attitude(), Quaternion::Euler(5, 30, 0)), 1e-3f);
  EXPECT_NEAR(s.Gyro().RotationRate().y, 30 * engine::DEG2RAD * 60, 1e-3f);
  EXPECT_NEAR(s.Gyro().RotationRate().x, 5 * engine::DEG2RAD * 60, 1e-3f);
  EXPECT_NEAR(s.Compass().MagneticHeading(), 30, 1e-4f);
  EXPECT_NEAR(s.Compass().TrueHeading(), 30, 1e-4f);
  ExpectNear(s.Acceleration(), {0, 0, -1});
  ExpectNear(s.Gyro().Gravity(), {0, 0, -1});
}

TEST(SimulatedHead, WithoutAGyroscopeTheHeadTurnsTheCompassAndPitchesTheAccelerometer) {
  Input input;
  input.SetGyroPresent(true);
  SimulatedHead head(false);
  head.Feed(input, {20, -45, 10, 0}, 1 / 60.0);
  input.BeginFrame(1 / 60.0);
  auto& s = input.State();
  EXPECT_FALSE(s.Gyro().Present()) << "the phone has none";
  s.Compass().SetEnabled(true);
  EXPECT_NEAR(s.Compass().MagneticHeading(), 315, 1e-3f);
  ExpectNear(s.Acceleration(), SimulatedHead::Acceleration({20, -45, 10, 0}, false));
  // Without roll the tracker's pitch, atan2(z, y) + 180, is the head's.
  const Vector3 a = SimulatedHead::Acceleration({20, -45, 0, 0}, false);
  EXPECT_NEAR(std::atan2(a.z, a.y) * engine::RAD2DEG + 180, 20, 1e-3f);
}

TEST(SimulatedHead, OnlyChangesAreFedSoOtherReadingsStay) {
  Input input;
  SimulatedHead head(true);
  head.Feed(input, {}, 1 / 60.0);
  input.BeginFrame(1 / 60.0);
  // A timeline sets its own readings; the phone does not move.
  input.SetCompassHeading(123, 124);
  input.SetAcceleration({0.3f, 0, -0.9f});
  input.SetGyroAttitude(Quaternion::Euler(0, 60, 0));
  head.Feed(input, {}, 1 / 60.0);
  input.BeginFrame(1 / 60.0);
  auto& s = input.State();
  s.Compass().SetEnabled(true);
  s.Gyro().SetEnabled(true);
  EXPECT_EQ(s.Compass().MagneticHeading(), 123);
  ExpectNear(s.Acceleration(), {0.3f, 0, -0.9f});
  EXPECT_LT(Quaternion::Angle(s.Gyro().Attitude(), Quaternion::Euler(0, 60, 0)), 1e-3f);
  // Taking the gyroscope away feeds everything again, for the phone it is now.
  head.SetHasGyroscope(false);
  head.Feed(input, {}, 1 / 60.0);
  input.BeginFrame(1 / 60.0);
  EXPECT_FALSE(s.Gyro().Present());
  ExpectNear(s.Acceleration(), {0, -1, 0});
  EXPECT_EQ(s.Compass().MagneticHeading(), 0);
}

}  // namespace
