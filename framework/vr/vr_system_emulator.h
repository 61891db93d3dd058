// VRSystemEmulator: a VR runtime for machines without VR hardware. It stands in for the
// build profile's platform (its name is the one that platform's runtime would have) and
// switches at once: VR on adds or enables VREmulatorInput (drag and arrow-key looking) on
// the VR camera, VR off disables it. Never chosen by the profile; a run asks for it.
#pragma once
#include <string>

#include "framework/vr/vr_system_runtime_base.h"

namespace Veyra {

class VRSystemEmulator : public VRSystemRuntimeBase {
 public:
  /// Whether VR is on (seeded from the profile's enableVRAtStart).
  bool _systemEnabled = false;

  void Init(VRSystem* vrSystem, engine::GameObject* settingsObject) override;
  /// OnSetupEmulator(camera).
  void Start(engine::Camera* camera) override;
  /// Sets the flag, sets up the VR camera, calls `succeeded` with it; never fails.
  void EnableVR(bool turnOn, Succeeded succeeded = nullptr, Failed failed = nullptr) override;
  [[nodiscard]] bool IsVREnabled() const override { return _systemEnabled; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  /// GetNameEmulated().
  [[nodiscard]] std::string GetName() const override { return GetNameEmulated(); }
  [[nodiscard]] bool IsRequestingExit() const override { return false; }
  /// OnSetupEmulator(camera).
  void OnSceneChange(engine::Camera* camera) override;

  /// The runtime name of the profile's vr: cardboard, daydream, oculus, split, lensvr, else none.
  [[nodiscard]] std::string GetNameEmulated() const;
  /// VR on: an enabled VREmulatorInput on the camera's object (an error without a camera);
  /// VR off: disables it.
  void OnSetupEmulator(engine::Camera* camera);
};

}  // namespace Veyra
