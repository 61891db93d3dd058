// Sensors: the phone's compass and gyroscope as the current frame sees them.
// Both are read through Input::Compass() / Input::Gyro(). A sensor reads neutral values
// (heading 0, identity attitude, zero rates) while it is disabled; the gyroscope can
// only be enabled on a device that has one (the simulated phone has one unless the
// device says otherwise, SystemInfo::supportsGyroscope(); the VR code copes without).
// SimulatedHead (simulated_head.h) gives the readings a pose of the simulated phone makes.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

class Input;

class CompassSensor {
 public:
  /// Turns heading updates on or off (usually off until the game asks).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  [[nodiscard]] bool Enabled() const { return enabled_; }
  /// Heading in degrees from magnetic north, 0..360 (0 while disabled).
  [[nodiscard]] float MagneticHeading() const { return enabled_ ? magneticHeading_ : 0.0f; }
  /// Heading in degrees from geographic north, 0..360 (0 while disabled).
  [[nodiscard]] float TrueHeading() const { return enabled_ ? trueHeading_ : 0.0f; }

 private:
  friend class Input;
  bool enabled_ = false;
  float magneticHeading_ = 0, trueHeading_ = 0;
};

class GyroscopeSensor {
 public:
  /// True when the device has a gyroscope (set by the backend; usually false on a desktop).
  [[nodiscard]] bool Present() const { return present_; }
  /// Asks for gyroscope updates; stays off on a device without one.
  void SetEnabled(bool enabled) { enabled_ = enabled && present_; }
  [[nodiscard]] bool Enabled() const { return enabled_; }
  /// Orientation of the view through the device in the world: the head's in a headset
  /// (identity: level, looking along +z at the start heading; identity while disabled).
  [[nodiscard]] Quaternion Attitude() const { return enabled_ ? attitude_ : Quaternion::identity(); }
  /// Rotation rate in radians per second about the device axes (zero while disabled).
  [[nodiscard]] Vector3 RotationRate() const { return enabled_ ? rotationRate_ : Vector3{}; }
  /// Gravity in g along the device axes (zero while disabled).
  [[nodiscard]] Vector3 Gravity() const { return enabled_ ? gravity_ : Vector3{}; }
  /// Acceleration the user gives the device, gravity removed, in g (zero while disabled).
  [[nodiscard]] Vector3 UserAcceleration() const { return enabled_ ? userAcceleration_ : Vector3{}; }

 private:
  friend class Input;
  bool present_ = false;
  bool enabled_ = false;
  Quaternion attitude_;
  Vector3 rotationRate_, gravity_, userAcceleration_;
};

}  // namespace engine
