// VRSystemHostNative: a runtime over one of the engine's XR devices, loaded by name
// ("cardboard", "oculus", "daydream"). Switching takes several frames: the device is loaded
// (once; switching off unloads it), then the engine's XR flag is turned on. A device that
// does not come up within the load time limit (real time, usually 5 s) fails the switch with
// "Couldn't load VR device (name)" instead of waiting for ever.
// VRSystemHostSplitEnhanced: the same over the split-screen device "split", which after each
// switch adds or enables the head tracking that suits the phone (gyroscope or not).
#pragma once
#include <string>

#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/core/routine.h"

namespace Veyra {

class VRSystemHostNative : public VRSystemRuntimeBase {
 public:
  /// Real seconds a device load may take before the switch gives up (usually 5).
  static constexpr double DEVICE_LOAD_TIME_LIMIT = 5.0;

  explicit VRSystemHostNative(std::string nameID);

  /// The engine XR device name.
  std::string _nameID;
  /// Whether this runtime loaded its device and has not unloaded it since (starts false).
  bool _isDeviceLoaded = false;
  /// Real seconds the device load may take (usually DEVICE_LOAD_TIME_LIMIT).
  double deviceLoadTimeLimit = DEVICE_LOAD_TIME_LIMIT;

  /// Starts the switching routine on the VR system's object; its first step runs at once.
  void EnableVR(bool turnOn, Succeeded succeeded = nullptr, Failed failed = nullptr) override;
  /// The engine's XR enabled flag.
  [[nodiscard]] bool IsVREnabled() const override;
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  /// The device name.
  [[nodiscard]] std::string GetName() const override { return _nameID; }
  [[nodiscard]] bool IsRequestingExit() const override { return false; }

 protected:
  /// The switch, frame by frame.
  engine::Routine _EnableVR(bool turnOn, Succeeded succeeded, Failed failed);
};

class VRSystemHostSplitEnhanced : public VRSystemHostNative {
 public:
  VRSystemHostSplitEnhanced();

  /// Keeps the screen on when the XR flag is already on.
  void Start(engine::Camera* camera) override;
  /// The native switch; a successful one calls OnVREnhance with its camera before `succeeded`.
  void EnableVR(bool turnOn, Succeeded succeeded = nullptr, Failed failed = nullptr) override;
  /// OnVREnhance with the new scene's VR camera.
  void OnSceneChange(engine::Camera* camera) override;
  /// With the XR flag on: keeps the screen on and makes sure the camera's object carries an
  /// enabled GyroCamera (a phone with a gyroscope, when the profile's useEnableHeadtracking)
  /// or NoGyroHeadTracking (without one, when useAccelerometerNoGyro). With it off: disables them.
  void OnVREnhance(engine::Camera* camera);
};

}  // namespace Veyra
