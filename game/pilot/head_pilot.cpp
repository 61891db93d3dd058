#include "game/pilot/head_pilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"

using engine::Vector3;

namespace {

float Wrap(float a) { return engine::Mathf::DeltaAngle(0, a); }

// A compass reads 0..360; the head's own yaw is kept away from north so that the tracker's
// starting heading is never taken at 0 (it would be taken again on every frame).
constexpr float COMPASS_BASE = 180.0f;
// Sideways roll that turns a head tracked by the accelerometer alone (no gyroscope, no
// compass reading used) towards a look: degrees of roll per degree of look still to turn.
constexpr float TURN_ROLL_PER_DEGREE = 0.6f;
constexpr float MAX_TURN_ROLL = 25.0f;

}  // namespace

LookAngles AnglesOf(Vector3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * engine::RAD2DEG, -std::atan2(d.y, flat) * engine::RAD2DEG};
}

Vector3 HeadsetGravity(float pitch, float roll) {
  const float p = pitch * engine::DEG2RAD, r = roll * engine::DEG2RAD;
  // Upright and level, gravity runs down the phone's y; pitching tips it into z, rolling into x.
  return {std::sin(r), -std::cos(r) * std::cos(p), -std::cos(r) * std::sin(p)};
}

void HeadPilot::Step(LookAngles error, float dt) {
  const float most = turnSpeed * dt;
  const float k = std::min(1.0f, gain * dt);
  yaw_ = Wrap(yaw_ + std::clamp(error.yaw * k, -most, most));
  pitch_ = std::clamp(pitch_ + std::clamp(error.pitch * k, -most, most), -80.0f, 80.0f);
}

float HeadPilot::TurnTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt) {
  const Vector3 forward = camera.transform()->forward();
  const LookAngles now = AnglesOf(forward);
  const LookAngles error{Wrap(wanted.yaw - now.yaw), wanted.pitch - now.pitch};
  Step(error, dt);
  // Without a gyroscope the view turns only while the head is tilted: lean into the turn.
  if (!input.State().Gyro().Present())
    rollWanted_ = std::fabs(error.yaw) > 2 ? std::clamp(error.yaw * TURN_ROLL_PER_DEGREE, -MAX_TURN_ROLL, MAX_TURN_ROLL) : 0;
  else
    rollWanted_ = 0;
  Tilt(input, rollWanted_, dt);
  const float cosAngle = std::clamp(Vector3::Dot(forward.Normalized(),
                                                 (engine::Quaternion::Euler(wanted.pitch, wanted.yaw, 0) * Vector3::forward())),
                                    -1.0f, 1.0f);
  return std::acos(cosAngle) * engine::RAD2DEG;
}

float HeadPilot::TurnLocalTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt) {
  const Vector3 local = camera.transform()->localEulerAngles();
  const LookAngles error{Wrap(wanted.yaw - Wrap(local.y)), wanted.pitch - Wrap(local.x)};
  Step(error, dt);
  Feed(input);
  return std::max(std::fabs(error.yaw), std::fabs(error.pitch));
}

void HeadPilot::Tilt(engine::Input& input, float degrees, float dt) {
  const float most = turnSpeed * dt;
  roll_ = std::clamp(roll_ + std::clamp(degrees - roll_, -most, most), -60.0f, 60.0f);
  Feed(input);
}

void HeadPilot::Feed(engine::Input& input) {
  input.SetGyroAttitude(engine::Quaternion::Euler(pitch_, yaw_, 0));
  const Vector3 g = HeadsetGravity(pitch_, roll_);
  input.SetAcceleration(g);
  input.SetGyroGravity(g);
  float heading = std::fmod(COMPASS_BASE + yaw_ + 360.0f, 360.0f);
  input.SetCompassHeading(heading, heading);
}

void HeadPilot::Reset() {
  yaw_ = pitch_ = roll_ = rollWanted_ = 0;
}
