#include "framework/vr/vr_system_emulator.h"

#include "framework/core/build_profile.h"
#include "framework/vr/vr_emulator_input.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/camera.h"

namespace Veyra {

void VRSystemEmulator::Init(VRSystem* vrSystem, engine::GameObject* settingsObject) {
  VRSystemRuntimeBase::Init(vrSystem, settingsObject);
  const BuildProfile* bp = vrSystem ? vrSystem->Profile() : nullptr;
  _systemEnabled = bp && bp->enableVRAtStart;
}

void VRSystemEmulator::Start(engine::Camera* camera) { OnSetupEmulator(camera); }

void VRSystemEmulator::EnableVR(bool turnOn, Succeeded succeeded, Failed) {
  _systemEnabled = turnOn;
  engine::Camera* camera = GetVRSystem() ? GetVRSystem()->GetVRCamera() : engine::Camera::main();
  OnSetupEmulator(camera);
  if (succeeded) succeeded(camera);
}

void VRSystemEmulator::OnSceneChange(engine::Camera* camera) { OnSetupEmulator(camera); }

std::string VRSystemEmulator::GetNameEmulated() const {
  const BuildProfile* bp = GetVRSystem() ? GetVRSystem()->Profile() : nullptr;
  switch (bp ? bp->vr : VRRuntime::None) {
    case VRRuntime::Cardboard: return VRSystem::VR_CARDBOARD;
    case VRRuntime::Daydream: return VRSystem::VR_DAYDREAM;
    case VRRuntime::Oculus: return VRSystem::VR_OCULUS;
    case VRRuntime::SplitStereo:
    case VRRuntime::SplitStereoAPI16: return VRSystem::VR_SPLITSSTEREO;
    case VRRuntime::LensVR: return VRSystem::VR_LENS;
    default: return VRSystem::VR_NONE;
  }
}

void VRSystemEmulator::OnSetupEmulator(engine::Camera* camera) {
  if (_systemEnabled) {
    if (!camera) {
      engine::Log::Error("veyra", NO_CAMERA_MESSAGE);
      return;
    }
    engine::GameObject* go = camera->gameObject();
    if (auto* input = go->GetComponent<VREmulatorInput>()) input->set_enabled(true);
    else go->AddComponent<VREmulatorInput>();
    return;
  }
  if (!camera) return;
  if (auto* input = camera->GetComponent<VREmulatorInput>()) input->set_enabled(false);
}

}  // namespace Veyra
