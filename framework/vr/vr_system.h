// VRSystem: the framework's switch between VR mode and normal mode, over one runtime chosen
// at "SystemInit" from the device type and the build profile: "none" (TV, desktop and
// console devices, and profiles without VR), the engine's XR devices loaded by name
// (cardboard, oculus, daydream, split with its head-tracking enhancement), the framework's
// own stereo rig (lensvr) and the emulator. A run may name its runtime instead
// (OverrideRuntime, the program's --vr-runtime).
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
struct BuildProfile;

/// The runtime a run asks for in place of the chosen one (the program's --vr-runtime).
enum class VRRuntimeOverride { FromProfile, None, LensVR, Cardboard, Oculus, Split, Emulator };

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
  /// The runtime the device type and `profile` (may be null) give: "none" on TV, desktop and
  /// console devices and for VR None, else the runtime of the profile's vr.
  [[nodiscard]] static std::unique_ptr<VRSystemRuntimeBase> MakeRuntime(const BuildProfile* profile);
  /// The runtime for `choice`; FromProfile is MakeRuntime(profile).
  [[nodiscard]] static std::unique_ptr<VRSystemRuntimeBase> MakeRuntime(VRRuntimeOverride choice,
                                                                       const BuildProfile* profile);
  /// Makes every later "SystemInit" use `choice` whatever the device and profile say
  /// (FromProfile, the usual, goes back to the normal choice).
  static void OverrideRuntime(VRRuntimeOverride choice);
  [[nodiscard]] static VRRuntimeOverride RuntimeOverride();
  /// Reads a runtime name as the command line gives it: none, lensvr, cardboard, oculus,
  /// split or emulator (any letter case); false for anything else.
  [[nodiscard]] static bool ParseRuntimeOverride(const std::string& name, VRRuntimeOverride* out);
  /// The build profile the settings object carried at "SystemInit", or null.
  [[nodiscard]] const BuildProfile* Profile() const;
  /// The runtime's name ("none", "lensvr", "cardboard", ...); "" while no runtime exists.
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
  /// replayed. `failed` gets the runtime's message ("No VR system available" for "none").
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
  /// Puts `runtime` in place of the chosen one and initialises it (switches under way and
  /// requests waiting for them are dropped): a stand-in runtime for tests.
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
