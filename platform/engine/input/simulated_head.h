// SimulatedHead: the desktop's stand-in for the phone's motion sensors. Whoever moves the
// simulated phone (the window's mouse and keys, a player stand-in) gives it a pose, and it
// feeds Input the readings a real phone in that pose would give:
//  - head pitch and yaw (degrees; pitch down positive, yaw right positive) turn the view;
//  - roll and tip (degrees; roll right positive, tip: top edge away positive) tilt the phone.
// With a gyroscope (the usual simulated phone) the gyroscope's attitude is the view's
// orientation in the world (Euler(pitch, yaw, 0); identity looks level along +z) with its
// rotation rate; the accelerometer reads the phone as held flat, face up, and tilted by roll
// and tip ((0, 0, -1) at rest), as the normal-mode tilt steering expects.
// Without a gyroscope the phone sits upright in a headset, so the no-gyroscope head trackers
// can follow it: the accelerometer reads gravity for the head's pitch (less the tip) and
// roll ((0, -1, 0) at rest, (0, -cos p, -sin p) looking down by p, x = sin roll sideways).
// In both cases the compass heading is the yaw, 0..360 degrees from magnetic north.
// Only what changed since the last Feed is fed, so a timeline's sensor events stay in force
// while nobody moves the phone.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

class Input;

class SimulatedHead {
 public:
  struct Pose {
    float pitch = 0;  ///< head pitch in degrees, looking down positive
    float yaw = 0;    ///< head yaw in degrees, right positive
    float roll = 0;   ///< sideways tilt in degrees, right side down positive
    float tip = 0;    ///< tip in degrees, top edge away positive
  };

  /// The accelerometer reading (g) of a phone in `pose`, with or without a gyroscope.
  [[nodiscard]] static Vector3 Acceleration(const Pose& pose, bool hasGyroscope);
  /// The gyroscope attitude of `pose`: the view's orientation in the world.
  [[nodiscard]] static Quaternion Attitude(const Pose& pose);
  /// The compass heading of `pose`: its yaw in 0..360.
  [[nodiscard]] static float Heading(const Pose& pose);

  explicit SimulatedHead(bool hasGyroscope = true) : hasGyroscope_(hasGyroscope) {}
  [[nodiscard]] bool HasGyroscope() const { return hasGyroscope_; }
  /// Gives the phone a gyroscope or takes it away (fed at the next Feed).
  void SetHasGyroscope(bool has);
  /// Counts the phone at rest as fed already (the input system fed it when it was made), so
  /// the first Feed sends only what differs from rest and a timeline's first readings stay.
  void AssumeFedAtRest();
  /// Feeds `input` what `pose` changed since the last Feed (everything the first time);
  /// `dt` (seconds since the last Feed) gives the gyroscope's rotation rate.
  void Feed(Input& input, const Pose& pose, double dt);

 private:
  bool hasGyroscope_;
  bool fed_ = false, presenceFed_ = false;
  Pose last_;
  Vector3 lastAcceleration_, lastRate_;
  float lastHeading_ = 0;
};

}  // namespace engine
