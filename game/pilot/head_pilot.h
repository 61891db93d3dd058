// HeadPilot: the autopilot's head in a headset. It moves the simulated phone the way a head
// moves it (SimulatedHead: the gyroscope's attitude, the compass heading and the
// accelerometer, or without a gyroscope the accelerometer and compass alone). It never
// turns a camera itself: it looks at where the VR camera points and turns the head until
// the camera points where it wants, as a person corrects a look, at a person's turning speed.
#pragma once
#include "platform/engine/core/math.h"
#include "platform/engine/input/simulated_head.h"

namespace engine {
class Camera;
class Input;
}  // namespace engine

/// Yaw and pitch (degrees) of a direction: yaw about +y from +z, pitch positive looking down.
struct LookAngles {
  float yaw = 0;
  float pitch = 0;
};

/// The yaw and pitch of `direction` (need not be normalised).
[[nodiscard]] LookAngles AnglesOf(engine::Vector3 direction);

class HeadPilot {
 public:
  /// A phone with a gyroscope when `hasGyroscope` (usually the device's own answer).
  explicit HeadPilot(bool hasGyroscope);

  /// Degrees a second the head turns or tilts at most (usually 300: a quick, human jerk of the head).
  float turnSpeed = 300.0f;
  /// Share of the remaining error corrected per second (usually 6).
  float gain = 6.0f;

  /// Turns the head so that `camera`'s forward comes to `wanted`; returns the angle (degrees)
  /// between the camera's forward and `wanted` before this step.
  float TurnTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt);
  /// Turns the head so that `camera`'s local pitch and yaw come to `wanted` (its parent's
  /// turn left out: in a run the pivot turns with the tilt); returns the remaining error.
  float TurnLocalTowards(engine::Input& input, const engine::Camera& camera, LookAngles wanted, float dt);
  /// Rolls the head sideways to `degrees` (positive right), easing at `turnSpeed`.
  void Tilt(engine::Input& input, float degrees, float dt);
  /// The sideways roll now (degrees).
  [[nodiscard]] float roll() const { return pose_.roll; }
  /// Feeds the sensors for the current head pose (every frame: the phone is never still).
  void Feed(engine::Input& input);
  /// Back to looking straight ahead, level (a new scene; the sensors are fed on the next Feed).
  void Reset();

 private:
  void Step(LookAngles error, float dt);
  engine::SimulatedHead phone_;
  engine::SimulatedHead::Pose pose_;
  float dt_ = 0;
};
