// VRSystemRuntimeBase: the contract of a VR runtime, and itself the runtime "none" for
// devices and builds without VR: never enabled, never supported, every switch fails with
// "No VR system available".
#pragma once
#include <functional>
#include <string>

namespace engine {
class Camera;
class GameObject;
}

namespace Veyra {

class VRSystem;

class VRSystemRuntimeBase {
 public:
  /// Called with the camera that now renders after a successful switch.
  using Succeeded = std::function<void(engine::Camera*)>;
  /// Called with a message when a switch failed.
  using Failed = std::function<void(const std::string&)>;

  virtual ~VRSystemRuntimeBase() = default;

  /// Logged by the runtimes that need a camera (LensVR, the emulator) when there is none.
  static constexpr const char* NO_CAMERA_MESSAGE =
      "No Camera found for VR rendering. Do you have a UniversalVRViewer or Camera tagged as MainCamera in your scene?";

  /// Back reference to the owning VR system (not owned).
  VRSystem* _vrSystem = nullptr;
  /// True while an asynchronous switch is under way.
  bool flagSwitching = false;

  /// Stores the owner (its settings object carries the build profile).
  virtual void Init(VRSystem* vrSystem, engine::GameObject* settingsObject);
  /// Called once with the VR camera before the first switch; nothing for "none".
  virtual void Start(engine::Camera* camera);
  /// Switches VR on or off; "none" calls `failed` with "No VR system available".
  virtual void EnableVR(bool turnOn, Succeeded succeeded = nullptr, Failed failed = nullptr);
  /// Shows or hides the reticle (through EnableDefaultReticle).
  virtual void EnableReticle(bool turnOn);
  [[nodiscard]] virtual bool IsVREnabled() const { return false; }
  [[nodiscard]] virtual bool IsVRSupported() const { return false; }
  [[nodiscard]] virtual bool IsSystemControllerConnected() const { return false; }
  /// The runtime name ("none").
  [[nodiscard]] virtual std::string GetName() const;
  [[nodiscard]] virtual bool IsRequestingExit() const { return false; }
  /// Per-camera set-up after a scene load; nothing for "none".
  virtual void OnSceneChange(engine::Camera* camera);

  /// Shows or hides the first gaze crosshair among the loaded objects (nothing without one).
  void EnableDefaultReticle(bool turnOn);
  [[nodiscard]] VRSystem* GetVRSystem() const { return _vrSystem; }
};

}  // namespace Veyra
