#include "framework/vr/no_gyro_head_tracking.h"

#include <cmath>
#include <cstdio>

#include "framework/vr/ready_vr.h"
#include "framework/vr/vr_build_flags.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/gui.h"

namespace Veyra {

namespace {

// From `a` toward `b` by `t` (0..1) along the shorter arc, in degrees.
float LerpAngle(float a, float b, float t) {
  float d = engine::Mathf::Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * engine::Mathf::Clamp01(t);
}

std::string Format(const char* label, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s:%.3f", label, value);
  return text;
}

// Rounded to two decimals, halves to even as the overlay's source values are.
double Round2(float v) { return std::nearbyint(static_cast<double>(v) * 100.0) / 100.0; }

}  // namespace

void NoGyroHeadTracking::Start() {
  if (FrameworkHasBuildFlag(noCompassTestFlag)) return;  // the compass stays off
  engine::Input::Compass().SetEnabled(true);
  StartCompassCalibration();
}

void NoGyroHeadTracking::StartCompassCalibration() { StartCoroutine(CalibrateCompass()); }

engine::Routine NoGyroHeadTracking::CalibrateCompass() {
  startingHeading = 0;
  _startingHeadingTaken = false;
  compassFinishedCalibrating = false;
  onCompassCalibrationStarted.Invoke(this);
  co_await engine::WaitForSeconds(timeToWaitForCompassCalibration);
  onCompassCalibrationFinished.Invoke(this);
  compassFinishedCalibrating = true;
}

void NoGyroHeadTracking::Update() {
  if (enableOnlyInVR) {
    VRSystem* vr = ReadyVR();
    if (!vr || !vr->IsVREnabled()) return;
  }
  const float k = engine::Time::unscaledDeltaTime() * rotationSpeed;
  SetAccelerator(k);
  SetCompass(k);
  CalcRotation();
  TiltEvents();
}

void NoGyroHeadTracking::SetAccelerator(float k) {
  const engine::Vector3 raw = engine::Input::Acceleration();
  const engine::Vector3 a = raw.SqrMagnitude() > 1e-10f ? raw.Normalized() : engine::Vector3{};
  // k at or above 1 (a frame of 0.4 s or more) jumps straight to the reading.
  const float f = engine::Mathf::Clamp01(k);
  accelerator = accelerator + (a - accelerator) * f;
}

void NoGyroHeadTracking::SetCompass(float k) {
  engine::Transform* parent = transform()->parent();
  if (_startingHeadingTaken && cameraParent != parent) {
    cameraParent = parent;
    StartCompassCalibration();
  }
  const engine::CompassSensor& compass = engine::Input::Compass();
  // Taken once per calibration: a heading of exactly 0 is as good as any other.
  if (compassFinishedCalibrating && !_startingHeadingTaken) {
    cameraParent = parent;
    startingHeading = compass.MagneticHeading();
    _startingHeadingTaken = true;
  }
  float h = compass.MagneticHeading();
  if (useStartingHeading) h -= startingHeading;
  heading = LerpAngle(heading, compassFinishedCalibrating ? h : 0.0f, k);
}

void NoGyroHeadTracking::CalcRotation() {
  const engine::Vector3 f = accelerator;
  const float m = std::sqrt(f.y * f.y + f.z * f.z);
  float pitch = std::atan2(f.z, f.y) * RAD_TO_DEG + 180.0f;
  if (lockUpsideDown) {
    if (pitch > 90.0f && pitch < 180.0f) pitch = 90.0f;
    else if (pitch > 180.0f && pitch < 270.0f) pitch = 270.0f;
  }
  const engine::Vector3 current = transform()->localEulerAngles();
  if (lockVerticalAxis) pitch = current.x;
  float yaw = current.y, roll = current.z;
  if (engine::Input::Compass().Enabled() && !lockHorizontalAxis) {
    yaw = std::atan2(f.x, m) * RAD_TO_DEG + heading;
    roll = 0;
  }
  transform()->set_localEulerAngles({pitch, yaw, roll});
}

void NoGyroHeadTracking::TiltEvents() {
  const float x = accelerator.x, z = accelometerXTiltZone;
  const bool compassOn = engine::Input::Compass().Enabled();
  const bool reportingOff =
      (useTiltOnlyWhenCompassIsDisabled && compassOn) || !useTilt || (tilted && !tiltEventOnEveryFrame);
  if (reportingOff) {
    if (-z < x && x < z) tilted = false;
    return;
  }
  if (x < -z) {
    tilted = true;
    onTiltLeftEvent.Invoke(this);
    onTiltEvent.Invoke(x);
  } else if (x > z) {
    tilted = true;
    onTiltRightEvent.Invoke(this);
    onTiltEvent.Invoke(x);
  } else {
    tilted = false;
  }
}

void NoGyroHeadTracking::OnGUI() {
  if (!FrameworkHasBuildFlag(debugFlag)) return;
  const engine::Vector3 raw = engine::Input::Acceleration();
  const engine::Vector3 f = accelerator;
  const double m = std::sqrt(static_cast<double>(f.y) * f.y + static_cast<double>(f.z) * f.z);
  const double rc = std::atan2(f.z, f.y);
  const double rz = std::atan2(static_cast<double>(f.x), m);
  const double az = rz * -static_cast<double>(RAD_TO_DEG);
  const struct {
    const char* label;
    double value;
  } lines[] = {
      {"AX", Round2(raw.x)}, {"AY", Round2(raw.y)}, {"AZ", Round2(raw.z)},
      {"RC", rc},            {"MYZ", m},            {"RZ", rz},
      {"AX", rc * RAD_TO_DEG + 180.0}, {"AZ", az}, {"H", heading},
      {"H-AZ", heading - az},
  };
  const float ys[] = {5, 50, 95, 150, 195, 250, 295, 350, 395, 440};
  for (size_t i = 0; i < 10; ++i) engine::GUI::Box(engine::Rect(5, ys[i], 200, 40), Format(lines[i].label, lines[i].value));
}

void NoGyroHeadTracking::VisitFields(engine::FieldVisitor& v) {
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("noCompassTestFlag", noCompassTestFlag);
  v.Field("debugFlag", debugFlag);
  v.Field("useStartingHeading", useStartingHeading);
  v.Field("startingHeading", startingHeading);
  v.Field("timeToWaitForCompassCalibration", timeToWaitForCompassCalibration);
  v.Field("compassFinishedCalibrating", compassFinishedCalibrating);
  v.Field("lockUpsideDown", lockUpsideDown);
  v.Field("lockHorizontalAxis", lockHorizontalAxis);
  v.Field("lockVerticalAxis", lockVerticalAxis);
  v.Field("enableOnlyInVR", enableOnlyInVR);
  v.Field("useTilt", useTilt);
  v.Field("useTiltOnlyWhenCompassIsDisabled", useTiltOnlyWhenCompassIsDisabled);
  v.Field("accelometerXTiltZone", accelometerXTiltZone);
  v.Field("tiltEventOnEveryFrame", tiltEventOnEveryFrame);
}

}  // namespace Veyra
