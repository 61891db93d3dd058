// VRSystem: the framework's switch between VR mode and normal mode, over one runtime chosen
// at "SystemInit" from the device type and the build profile.
// What exists so far: the runtime "none" (TV, desktop and console devices, and builds whose
// profile says VR None) with the queries the framework root and analytics use. The other
// runtimes (native XR devices, the stereo renderer, the emulator) come with the VR work;
// until then a profile asking for one runs without a runtime and logs a warning.
#pragma once
#include <memory>
#include <string>

#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/core/component.h"

namespace Veyra {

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
  /// The runtime, or null.
  [[nodiscard]] VRSystemRuntimeBase* Runtime() const { return _vrRuntime.get(); }

  void DeclareMessages(engine::MessageTable& table) override;

 private:
  std::unique_ptr<VRSystemRuntimeBase> _vrRuntime;
};

}  // namespace Veyra
