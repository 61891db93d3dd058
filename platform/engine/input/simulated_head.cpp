#include "platform/engine/input/simulated_head.h"

#include <cmath>

#include "platform/engine/input/input.h"

namespace engine {

namespace {

float Wrap180(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

Vector3 SimulatedHead::Acceleration(const Pose& pose, bool hasGyroscope) {
  const float roll = pose.roll * DEG2RAD;
  if (hasGyroscope) {
    const float tip = pose.tip * DEG2RAD;
    return {std::sin(roll) * std::cos(tip), std::sin(tip), -std::cos(roll) * std::cos(tip)};
  }
  const float p = (pose.pitch - pose.tip) * DEG2RAD;
  return {std::cos(p) * std::sin(roll), -std::cos(p) * std::cos(roll), -std::sin(p)};
}

Quaternion SimulatedHead::Attitude(const Pose& pose) { return Quaternion::Euler(pose.pitch, pose.yaw, 0); }

float SimulatedHead::Heading(const Pose& pose) {
  float h = std::fmod(pose.yaw, 360.0f);
  if (h < 0) h += 360.0f;
  return h >= 360.0f ? 0.0f : h;
}

void SimulatedHead::SetHasGyroscope(bool has) {
  if (has == hasGyroscope_) return;
  hasGyroscope_ = has;
  presenceFed_ = false;
  fed_ = false;  // the readings change meaning: feed them all again
}

void SimulatedHead::AssumeFedAtRest() {
  presenceFed_ = fed_ = true;
  last_ = {};
  lastAcceleration_ = Acceleration({}, hasGyroscope_);
  lastHeading_ = 0;
  lastRate_ = {};
}

void SimulatedHead::Feed(Input& input, const Pose& pose, double dt) {
  if (!presenceFed_) {
    input.SetGyroPresent(hasGyroscope_);
    presenceFed_ = true;
  }
  const Vector3 a = Acceleration(pose, hasGyroscope_);
  if (!fed_ || !(a == lastAcceleration_)) {
    input.SetAcceleration(a);
    if (hasGyroscope_) input.SetGyroGravity(a);
    lastAcceleration_ = a;
  }
  const float heading = Heading(pose);
  if (!fed_ || heading != lastHeading_) {
    input.SetCompassHeading(heading, heading);
    lastHeading_ = heading;
  }
  if (hasGyroscope_) {
    const bool turned = pose.pitch != last_.pitch || pose.yaw != last_.yaw;
    if (!fed_ || turned) input.SetGyroAttitude(Attitude(pose));
    Vector3 rate;
    if (fed_ && dt > 0)
      rate = Vector3{pose.pitch - last_.pitch, Wrap180(pose.yaw - last_.yaw), 0} * static_cast<float>(DEG2RAD / dt);
    if (!fed_ || !(rate == lastRate_)) input.SetGyroRotationRate(rate);
    lastRate_ = rate;
  }
  last_ = pose;
  fed_ = true;
}

}  // namespace engine
