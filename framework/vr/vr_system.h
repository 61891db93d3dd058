// VRSystem: the framework's switch between VR mode and normal mode, over one runtime chosen
// at "SystemInit" from the device type and the build profile.
// What exists so far: the runtime "none" (TV, desktop and console devices, and builds whose
// profile says VR None) with the operations the game calls: switching (which "none" refuses
// with "No VR system available"), the reticle, the VR camera and the head. The other
// runtimes (native XR devices, the stereo renderer, the emulator) come with the VR work;
// until then a profile asking for one runs without a runtime, logs a warning and answers
// every switch as "none" does.
#pragma once
#include <memory>
#include <string>

#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Veyra {

class Settings;

class VRSystem : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VRSystem)

  static constexpr const char* VR_NONE = "none";
  static constexpr const char* VR_CARDBOARD = "cardboard";
  static constexpr const char* VR_DAYDREAM = "daydream";
  static constexpr const char* VR_OCULUS = "oculus";
  static constexpr const char* VR_SPLITSSTEREO = "split";
  static constexpr const char* VR_LENS = "lensvr";

  /// Chooses and initialises the runtime (message "SystemInit" with the settings object).
  void SystemInit(engine::GameObject* settingsObject);
  /// The runtime's name ("none"); "" while no runtime exists.
  [[nodiscard]] std::string vrSystem() const;
  /// True when `systemName` equals the runtime name ignoring case.
  [[nodiscard]] bool IsVRSystem(const std::string& systemName) const;
  /// Forwards to the runtime; false without one.
  [[nodiscard]] bool IsVREnabled() const;
  /// Forwards to the runtime; false without one.
  [[nodiscard]] bool IsVRSupported() const;
  /// Forwards to the runtime; false without one.
  [[nodiscard]] bool IsSystemControllerConnected() const;
  /// Shows or hides the gaze reticle through the runtime.
  void EnableReticle(bool turnOn);
  /// The build profile's enableVRAtStart; false without a profile.
  [[nodiscard]] bool DidStartInVR() const;
  /// Switches VR on or off; while a switch runs the request waits for it to end and is then
  /// replayed. `failed` gets "No VR system available" when there is no VR runtime.
  void EnableVR(bool turnOn, VRSystemRuntimeBase::Succeeded succeeded = nullptr,
                VRSystemRuntimeBase::Failed failed = nullptr);
  /// The runtime's flagSwitching.
  [[nodiscard]] bool IsSwitchingMode() const;
  /// Forwards to the runtime; false without one.
  [[nodiscard]] bool IsRequestingExit() const;
  /// The current VR viewer's camera, else the scene's main camera; may be null.
  [[nodiscard]] engine::Camera* GetVRCamera() const;
  /// The current VR viewer's transform, or null without a viewer.
  [[nodiscard]] engine::Transform* GetHeadTransform() const;
  /// The runtime, or null.
  [[nodiscard]] VRSystemRuntimeBase* Runtime() const { return _vrRuntime.get(); }
  /// Puts `runtime` in place of the chosen one and initialises it: a stand-in runtime that
  /// can switch, for tests of VR paths on machines without VR.
  void UseRuntime(std::unique_ptr<VRSystemRuntimeBase> runtime);
  /// Whether the runtime's Start has run.
  [[nodiscard]] bool StartCalled() const { return _startCalled; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  /// Replays EnableVR once the running switch has ended.
  engine::Routine _EnableVROnceAvail(bool turnOn, VRSystemRuntimeBase::Succeeded succeeded,
                                     VRSystemRuntimeBase::Failed failed);
  void CallRuntimeStart();

  std::unique_ptr<VRSystemRuntimeBase> _vrRuntime;
  bool _startCalled = false;
  Settings* _settings = nullptr;
  int _sceneLoadedId = 0;
};

}  // namespace Veyra
