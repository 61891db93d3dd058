#include "framework/vr/vr_system_lens_vr.h"

#include "framework/core/build_profile.h"
#include "framework/vr/lens_rig.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"

namespace Veyra {

void VRSystemLensVR::Init(VRSystem* vrSystem, engine::GameObject* settingsObject) {
  VRSystemRuntimeBase::Init(vrSystem, settingsObject);
  const BuildProfile* bp = vrSystem ? vrSystem->Profile() : nullptr;
  _systemEnabled = bp && bp->enableVRAtStart;
}

std::string VRSystemLensVR::GetName() const { return VRSystem::VR_LENS; }

void VRSystemLensVR::RestoreBlanked() {
  if (engine::Camera* camera = _blanked.Get()) {
    camera->cullingMask = engine::LayerMask(static_cast<uint32_t>(_cm));
    camera->clearFlags = _ccf;
  }
  _blanked = nullptr;
}

void VRSystemLensVR::SaveCamera(engine::Camera* camera) {
  camera->allowMSAA = false;
  // A camera this runtime blanked keeps the settings saved before it was blanked.
  if (_blanked.Get() == camera) return;
  RestoreBlanked();  // another camera blanked before this one draws again
  _ccf = camera->clearFlags;
  _cm = static_cast<int32_t>(camera->cullingMask.value);
}

void VRSystemLensVR::Start(engine::Camera* camera) {
  if (camera) SaveCamera(camera);
  OnSetupLensVR(camera);
}

void VRSystemLensVR::EnableVR(bool turnOn, Succeeded succeeded, Failed failed) {
  _systemEnabled = turnOn;
  engine::Camera* camera = GetVRSystem() ? GetVRSystem()->GetVRCamera() : engine::Camera::main();
  OnSetupLensVR(camera);
  if (turnOn && !_systemEnabled) {  // no rig could be made: VR stayed off
    if (failed) failed(std::string("Couldn't load VR device (") + VRSystem::VR_LENS + ")");
    return;
  }
  if (succeeded) succeeded(camera);
}

void VRSystemLensVR::OnSceneChange(engine::Camera* camera) {
  _controller = engine::FindObjectOfType<LensRig>();
  OnSetupLensVR(camera);
}

bool VRSystemLensVR::MakeRig(engine::Camera* camera) {
  std::shared_ptr<const engine::Prefab> prefab = engine::Resources::LoadPrefab(RIG_RESOURCE);
  if (!prefab) {
    engine::Log::Error("veyra", std::string("LensVR: the stereo rig resource \"") + RIG_RESOURCE +
                                    "\" is missing or unreadable: VR stays off");
    return false;
  }
  engine::GameObject* rig = prefab->Instantiate();
  LensRig* controller = rig ? rig->GetComponentInChildren<LensRig>(true) : nullptr;
  if (!controller) {
    engine::Log::Error("veyra", std::string("LensVR: the resource \"") + RIG_RESOURCE +
                                    "\" holds no stereo rig controller: VR stays off");
    if (rig) engine::Object::Destroy(rig);
    return false;
  }
  controller->head = camera->gameObject();
  rig->transform()->SetParent(camera->transform(), false);
  rig->transform()->set_localPosition(engine::Vector3::zero());
  controller->Init();
  controller->gameObject()->SetActive(false);
  _controller = controller;
  return true;
}

void VRSystemLensVR::OnSetupLensVR(engine::Camera* camera) {
  if (_systemEnabled) {
    if (!camera) {
      engine::Log::Error("veyra", NO_CAMERA_MESSAGE);
      return;
    }
    engine::Screen::set_sleepTimeout(engine::Screen::NEVER_SLEEP);
    if (!_controller && !MakeRig(camera)) {
      // Without a rig nothing would draw the stereo view: VR stays off and the camera draws.
      _systemEnabled = false;
      return;
    }
    SaveCamera(camera);
    camera->cullingMask = engine::LayerMask::Nothing();
    camera->clearFlags = engine::CameraClearFlags::Nothing;
    _blanked = camera;
    _controller->gameObject()->SetActive(true);
    return;
  }
  // The camera this runtime blanked gets its own settings back (normally `camera`; another
  // camera, one this runtime never blanked, keeps its own).
  RestoreBlanked();
  if (LensRig* rig = _controller.Get()) rig->gameObject()->SetActive(false);
}

}  // namespace Veyra
