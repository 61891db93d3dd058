#include "game/pilot/head_pilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"

using engine::Vector3;

namespace {

float Wrap(float a) { return engine::Mathf::DeltaAngle(0, a); }

// Without a gyroscope the view turns only while the head is tilted beyond a dead zone (the
// accelerometer's sideways share, in g, turns it): a share just past the dead zone plus a
// little per degree still to turn, so the turn slows as the look comes to its place.
constexpr float TURN_DEAD_ZONE = 0.08f;
constexpr float TURN_SHARE_PER_DEGREE = 0.01f;
constexpr float MAX_TURN_SHARE = 0.45f;

}  // namespace

LookAngles AnglesOf(Vector3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * engine::RAD2DEG, -std::atan2(d.y, flat) * engine::RAD2DEG};
}

HeadPilot::HeadPilot(bool hasGyroscope) : phone_(hasGyroscope) {}

void HeadPilot::Step(LookAngles error, float dt) {
  const float most = turnSpeed * dt;
  const float k = std::min(1.0f, gain * dt);
  pose_.yaw = Wrap(pose_.yaw + std::clamp(error.yaw * k, -most, most));
  pose_.pitch = std::clamp(pose_.pitch + std::clamp(error.pitch * k, -most, most), -80.0f, 80.0f);
}

float HeadPilot::TurnTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt) {
  const Vector3 forward = camera.transform()->forward();
  const LookAngles now = AnglesOf(forward);
  const LookAngles error{Wrap(wanted.yaw - now.yaw), wanted.pitch - now.pitch};
  Step(error, dt);
  // Without a gyroscope the view turns only while the head is tilted: lean into the turn.
  float roll = 0;
  if (!phone_.HasGyroscope() && std::fabs(error.yaw) > 0.5f) {
    const float share = std::min(TURN_DEAD_ZONE + TURN_SHARE_PER_DEGREE * std::fabs(error.yaw), MAX_TURN_SHARE);
    roll = std::copysign(std::asin(share) * engine::RAD2DEG, error.yaw);
  }
  Tilt(input, roll, dt);
  const float cosAngle = std::clamp(Vector3::Dot(forward.Normalized(),
                                                 (engine::Quaternion::Euler(wanted.pitch, wanted.yaw, 0) * Vector3::forward())),
                                    -1.0f, 1.0f);
  return std::acos(cosAngle) * engine::RAD2DEG;
}

float HeadPilot::TurnLocalTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt) {
  const Vector3 local = camera.transform()->localEulerAngles();
  const LookAngles error{Wrap(wanted.yaw - Wrap(local.y)), wanted.pitch - Wrap(local.x)};
  Step(error, dt);
  dt_ = dt;
  Feed(input);
  return std::max(std::fabs(error.yaw), std::fabs(error.pitch));
}

void HeadPilot::Tilt(engine::Input& input, float degrees, float dt) {
  const float most = turnSpeed * dt;
  pose_.roll = std::clamp(pose_.roll + std::clamp(degrees - pose_.roll, -most, most), -60.0f, 60.0f);
  dt_ = dt;
  Feed(input);
}

void HeadPilot::Feed(engine::Input& input) { phone_.Feed(input, pose_, dt_); }

void HeadPilot::Reset() { pose_ = {}; }
