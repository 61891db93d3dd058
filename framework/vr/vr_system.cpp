// VRSystem: the runtime choice and the forwarding queries; the runtime "none".
#include "framework/vr/vr_system.h"


#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

namespace Veyra {

void VRSystemRuntimeBase::Init(VRSystem* vrSystem, engine::GameObject*) { _vrSystem = vrSystem; }
void VRSystemRuntimeBase::Start(engine::Camera*) {}
void VRSystemRuntimeBase::EnableVR(bool, Succeeded, Failed failed) {
  if (failed) failed("No VR system available");
}
void VRSystemRuntimeBase::EnableReticle(bool turnOn) { EnableDefaultReticle(turnOn); }
std::string VRSystemRuntimeBase::GetName() const { return VRSystem::VR_NONE; }
void VRSystemRuntimeBase::OnSceneChange(engine::Camera*) {}
void VRSystemRuntimeBase::EnableDefaultReticle(bool) {}

void VRSystem::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &VRSystem::SystemInit);
}

void VRSystem::SystemInit(engine::GameObject* settingsObject) {
  if (_vrRuntime) return;  // made once, never replaced
  Settings* settings = settingsObject ? settingsObject->GetComponent<Settings>() : nullptr;
  const BuildProfile* bp = settings ? settings->BuildProfile() : nullptr;
  const VRRuntime wanted = bp ? bp->vr : VRRuntime::None;
  const bool noVrDevice = Settings::GetDeviceTypeHelper() == DeviceType::TV ||
                          Settings::GetDeviceTypeHelper() == DeviceType::Desktop ||
                          Settings::GetDeviceTypeHelper() == DeviceType::Console;
  if (noVrDevice || wanted == VRRuntime::None) {
    _vrRuntime = std::make_unique<VRSystemRuntimeBase>();
    _vrRuntime->Init(this, settingsObject);
    return;
  }
  engine::Log::Warning("veyra", std::string("the VR runtime ") + VRRuntimeName(wanted) +
                                    " is not part of this build yet: running without a VR runtime");
}

std::string VRSystem::vrSystem() const { return _vrRuntime ? _vrRuntime->GetName() : std::string(); }
bool VRSystem::IsVRSystem(const std::string& systemName) const { return _vrRuntime && Internal::ToLower(systemName) == Internal::ToLower(vrSystem()); }
bool VRSystem::IsVREnabled() const { return _vrRuntime && _vrRuntime->IsVREnabled(); }
bool VRSystem::IsVRSupported() const { return _vrRuntime && _vrRuntime->IsVRSupported(); }

}  // namespace Veyra
