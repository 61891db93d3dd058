// NoGyroHeadTracking: head tracking for phones without a gyroscope. The accelerometer gives
// the pitch and a share of the turn, the compass the heading (relative to the heading taken
// after a short calibration); both are smoothed, so the camera follows the head slowly.
// It writes its object's local rotation every frame (only while VR is on, usually) and can
// report sideways head tilts as events: once per tilt, or every frame while tilted.
// The starting heading is taken once per calibration (a real heading of 0 degrees counts),
// and a new parent of the camera object after it was taken starts a new calibration.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class Transform;
}

namespace Veyra {

class NoGyroHeadTracking : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(NoGyroHeadTracking)

  /// Degrees per radian as the tracker uses it.
  static constexpr float RAD_TO_DEG = 57.2957763671875f;

  /// Smoothing rate per second of real time for the acceleration and the heading (usually 2.5).
  float rotationSpeed = 2.5f;
  /// Build flag that keeps the compass off (usually "TEST_NO_COMPASS").
  std::string noCompassTestFlag = "TEST_NO_COMPASS";
  /// Build flag that shows the sensor overlay (usually "DEBUG").
  std::string debugFlag = "DEBUG";
  /// Measure the heading from the one taken after calibration (usually true).
  bool useStartingHeading = true;
  /// Compass heading (degrees) taken after calibration (starts 0).
  float startingHeading = 0;
  /// Calibration wait in seconds of game time (usually 1).
  float timeToWaitForCompassCalibration = 1;
  /// Calibration has finished (starts false).
  bool compassFinishedCalibrating = false;
  /// Keep the pitch out of the upside-down range (usually true).
  bool lockUpsideDown = true;
  /// Never change yaw and roll (usually false).
  bool lockHorizontalAxis = false;
  /// Never change the pitch (usually false).
  bool lockVerticalAxis = false;
  /// Do nothing while VR is off (usually true).
  bool enableOnlyInVR = true;
  /// Raise tilt events (usually false).
  bool useTilt = false;
  /// Raise tilt events only while the compass is off (usually true).
  bool useTiltOnlyWhenCompassIsDisabled = true;
  /// Dead zone of the filtered sideways acceleration, in g (usually 0.2).
  float accelometerXTiltZone = 0.2f;
  /// Raise tilt events every frame while tilted, not once per tilt (usually false).
  bool tiltEventOnEveryFrame = false;
  /// A tilt was reported and not yet released.
  bool tilted = false;
  /// Filtered, normalised acceleration.
  engine::Vector3 accelerator;
  /// Filtered heading in degrees.
  float heading = 0;
  /// The camera object's parent when the starting heading was taken.
  engine::Transform* cameraParent = nullptr;

  /// Raised when a calibration starts / ends, with this tracker.
  engine::CallbackList<NoGyroHeadTracking*> onCompassCalibrationStarted, onCompassCalibrationFinished;
  /// Raised when the head tilts left / right, with this tracker (before onTiltEvent).
  engine::CallbackList<NoGyroHeadTracking*> onTiltLeftEvent, onTiltRightEvent;
  /// Raised on any tilt with the filtered sideways acceleration (negative: left).
  engine::CallbackList<float> onTiltEvent;

  /// Subscribes to onTiltEvent; returns an id for RemoveTiltListener (never 0).
  int AddTiltListener(std::function<void(float)> listener) { return onTiltEvent.Add(std::move(listener)); }
  void RemoveTiltListener(int id) { onTiltEvent.Remove(id); }
  int AddTiltLeftListener(std::function<void(NoGyroHeadTracking*)> l) { return onTiltLeftEvent.Add(std::move(l)); }
  void RemoveTiltLeftListener(int id) { onTiltLeftEvent.Remove(id); }
  int AddTiltRightListener(std::function<void(NoGyroHeadTracking*)> l) { return onTiltRightEvent.Add(std::move(l)); }
  void RemoveTiltRightListener(int id) { onTiltRightEvent.Remove(id); }
  int AddCompassCalibrationStartedListener(std::function<void(NoGyroHeadTracking*)> l) {
    return onCompassCalibrationStarted.Add(std::move(l));
  }
  void RemoveCompassCalibrationStartedListener(int id) { onCompassCalibrationStarted.Remove(id); }
  int AddCompassCalibrationFinishedListener(std::function<void(NoGyroHeadTracking*)> l) {
    return onCompassCalibrationFinished.Add(std::move(l));
  }
  void RemoveCompassCalibrationFinishedListener(int id) { onCompassCalibrationFinished.Remove(id); }

  /// Starts the calibration routine (a second one runs beside a running one).
  void StartCompassCalibration();
  /// Whether the starting heading of the current calibration has been taken.
  [[nodiscard]] bool StartingHeadingTaken() const { return _startingHeadingTaken; }

  void Start() override;
  void Update() override;
  void OnGUI() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // The frame's steps, in order (public for tests and tools that drive them one by one).
  void SetAccelerator(float k);
  void SetCompass(float k);
  void CalcRotation();
  void TiltEvents();

 private:
  engine::Routine CalibrateCompass();

  bool _startingHeadingTaken = false;
};

}  // namespace Veyra
