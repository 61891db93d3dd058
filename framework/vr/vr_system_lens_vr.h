// VRSystemLensVR: the runtime over the framework's own stereo rig. VR on puts the rig (the
// packaged prefab "LensCamera", found by its LensRig) under the VR camera, blanks that
// camera (it draws nothing and clears nothing: the rig paints the whole screen) and
// activates the rig; VR off restores the camera and deactivates the rig. Switches at once.
// A camera is blanked once: its own settings are kept until VR goes off, so switching on
// twice, or a scene load while VR is on, never saves the blanked values as its own, and VR
// off gives back its settings to the camera that was blanked, never to another one.
// Without a rig (the resource missing, or holding no LensRig) VR stays off: the error is
// logged and a switch-on reports "Couldn't load VR device (lensvr)" instead of success.
#pragma once
#include <cstdint>
#include <string>

#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/core/object.h"
#include "platform/engine/media/camera.h"

namespace Veyra {

class LensRig;

class VRSystemLensVR : public VRSystemRuntimeBase {
 public:
  /// The packaged prefab that holds the rig.
  static constexpr const char* RIG_RESOURCE = "LensCamera";

  /// Whether VR is on (seeded from the profile's enableVRAtStart).
  bool _systemEnabled = false;
  /// The rig in use, or none.
  engine::WeakRef<LensRig> _controller;
  /// The VR camera's clear mode before VR took it over.
  engine::CameraClearFlags _ccf = engine::CameraClearFlags::Skybox;
  /// The VR camera's culling mask before VR took it over.
  int32_t _cm = -1;

  void Init(VRSystem* vrSystem, engine::GameObject* settingsObject) override;
  /// Turns MSAA off on the camera, keeps its clear mode and mask, then OnSetupLensVR.
  void Start(engine::Camera* camera) override;
  /// Sets the flag, sets up the VR camera, calls `succeeded` with it (also without a camera);
  /// `failed` only when no rig can be made.
  void EnableVR(bool turnOn, Succeeded succeeded = nullptr, Failed failed = nullptr) override;
  [[nodiscard]] bool IsVREnabled() const override { return _systemEnabled; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override;
  [[nodiscard]] bool IsRequestingExit() const override { return false; }
  /// Takes the first rig among the loaded objects (or none), then OnSetupLensVR(camera).
  void OnSceneChange(engine::Camera* camera) override;

  /// VR on: makes the rig when there is none, blanks the camera, activates the rig (an error
  /// without a camera). VR off: restores the camera, deactivates the rig.
  void OnSetupLensVR(engine::Camera* camera);

  /// The camera blanked now, or null.
  [[nodiscard]] engine::Camera* BlankedCamera() const { return _blanked.Get(); }

 private:
  /// Builds the rig from the packaged prefab under `camera`; false (logged) when it cannot.
  bool MakeRig(engine::Camera* camera);
  /// Keeps `camera`'s clear mode and mask unless this runtime blanked it already.
  void SaveCamera(engine::Camera* camera);
  /// Gives the blanked camera, if it still exists, its own settings back.
  void RestoreBlanked();

  engine::WeakRef<engine::Camera> _blanked;
};

}  // namespace Veyra
