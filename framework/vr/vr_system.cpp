// VRSystem: the runtime choice, the run's override and the forwarding queries; the runtime "none".
#include "framework/vr/vr_system.h"

#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "framework/core/vy_api.h"
#include "framework/input/gaze_crosshair.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_system_emulator.h"
#include "framework/vr/vr_system_host_native.h"
#include "framework/vr/vr_system_lens_vr.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/scene_manager.h"

namespace Veyra {

void VRSystemRuntimeBase::Init(VRSystem* vrSystem, engine::GameObject*) { _vrSystem = vrSystem; }
void VRSystemRuntimeBase::Start(engine::Camera*) {}
void VRSystemRuntimeBase::EnableVR(bool, Succeeded, Failed failed) {
  if (failed) failed("No VR system available");
}
void VRSystemRuntimeBase::EnableReticle(bool turnOn) { EnableDefaultReticle(turnOn); }
std::string VRSystemRuntimeBase::GetName() const { return VRSystem::VR_NONE; }
void VRSystemRuntimeBase::OnSceneChange(engine::Camera*) {}
void VRSystemRuntimeBase::EnableDefaultReticle(bool turnOn) {
  if (GazeCrosshair* reticle = engine::FindObjectOfType<GazeCrosshair>()) reticle->EnableCrosshair(turnOn);
}

namespace {

// The runtime one run was told to use, held by its engine.
struct RuntimeChoice final : engine::EngineService {
  VRRuntimeOverride choice = VRRuntimeOverride::FromProfile;
};

VRRuntimeOverride& TheOverride() { return engine::Engine::Current().Service<RuntimeChoice>().choice; }

const char* OverrideName(VRRuntimeOverride choice) {
  switch (choice) {
    case VRRuntimeOverride::None: return "none";
    case VRRuntimeOverride::LensVR: return "lensvr";
    case VRRuntimeOverride::Cardboard: return "cardboard";
    case VRRuntimeOverride::Oculus: return "oculus";
    case VRRuntimeOverride::Split: return "split";
    case VRRuntimeOverride::Emulator: return "emulator";
    default: return "the profile's";
  }
}

}  // namespace

void VRSystem::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &VRSystem::SystemInit);
}

std::unique_ptr<VRSystemRuntimeBase> VRSystem::MakeRuntime(const BuildProfile* profile) {
  // The device type is asked afresh for each comparison, as the settings evaluate it per call.
  if (Settings::GetDeviceTypeHelper() == DeviceType::TV || Settings::GetDeviceTypeHelper() == DeviceType::Desktop ||
      Settings::GetDeviceTypeHelper() == DeviceType::Console)
    return std::make_unique<VRSystemRuntimeBase>();
  switch (profile ? profile->vr : VRRuntime::None) {
    case VRRuntime::LensVR: return std::make_unique<VRSystemLensVR>();
    case VRRuntime::Cardboard: return std::make_unique<VRSystemHostNative>(VR_CARDBOARD);
    // A Daydream build switches the engine's "daydream" device like the other native ones.
    case VRRuntime::Daydream: return std::make_unique<VRSystemHostNative>(VR_DAYDREAM);
    case VRRuntime::Oculus: return std::make_unique<VRSystemHostNative>(VR_OCULUS);
    case VRRuntime::SplitStereo:
    case VRRuntime::SplitStereoAPI16: return std::make_unique<VRSystemHostSplitEnhanced>();
    default: return std::make_unique<VRSystemRuntimeBase>();
  }
}

std::unique_ptr<VRSystemRuntimeBase> VRSystem::MakeRuntime(VRRuntimeOverride choice, const BuildProfile* profile) {
  switch (choice) {
    case VRRuntimeOverride::None: return std::make_unique<VRSystemRuntimeBase>();
    case VRRuntimeOverride::LensVR: return std::make_unique<VRSystemLensVR>();
    case VRRuntimeOverride::Cardboard: return std::make_unique<VRSystemHostNative>(VR_CARDBOARD);
    case VRRuntimeOverride::Oculus: return std::make_unique<VRSystemHostNative>(VR_OCULUS);
    case VRRuntimeOverride::Split: return std::make_unique<VRSystemHostSplitEnhanced>();
    case VRRuntimeOverride::Emulator: return std::make_unique<VRSystemEmulator>();
    case VRRuntimeOverride::FromProfile: break;
  }
  return MakeRuntime(profile);
}

void VRSystem::OverrideRuntime(VRRuntimeOverride choice) { TheOverride() = choice; }
VRRuntimeOverride VRSystem::RuntimeOverride() { return TheOverride(); }

bool VRSystem::ParseRuntimeOverride(const std::string& name, VRRuntimeOverride* out) {
  const std::string n = Internal::ToLower(name);
  VRRuntimeOverride choice;
  if (n == "none") choice = VRRuntimeOverride::None;
  else if (n == "lensvr") choice = VRRuntimeOverride::LensVR;
  else if (n == "cardboard") choice = VRRuntimeOverride::Cardboard;
  else if (n == "oculus") choice = VRRuntimeOverride::Oculus;
  else if (n == "split") choice = VRRuntimeOverride::Split;
  else if (n == "emulator") choice = VRRuntimeOverride::Emulator;
  else return false;
  if (out) *out = choice;
  return true;
}

const BuildProfile* VRSystem::Profile() const { return _settings ? _settings->BuildProfile() : nullptr; }

void VRSystem::SystemInit(engine::GameObject* settingsObject) {
  if (_vrRuntime) return;  // made once, never replaced
  _settings = settingsObject ? settingsObject->GetComponent<Settings>() : nullptr;
  const VRRuntimeOverride choice = TheOverride();
  _vrRuntime = MakeRuntime(choice, Profile());
  if (choice != VRRuntimeOverride::FromProfile)
    engine::Log::Info("veyra", std::string("VR runtime ") + OverrideName(choice) + " asked for by this run");
  _vrRuntime->Init(this, settingsObject);
  engine::Log::Info("veyra", "VR system: " + _vrRuntime->GetName());
}

std::string VRSystem::vrSystem() const { return _vrRuntime ? _vrRuntime->GetName() : std::string(); }
bool VRSystem::IsVRSystem(const std::string& systemName) const { return _vrRuntime && Internal::ToLower(systemName) == Internal::ToLower(vrSystem()); }
bool VRSystem::IsVREnabled() const { return _vrRuntime && _vrRuntime->IsVREnabled(); }
bool VRSystem::IsVRSupported() const { return _vrRuntime && _vrRuntime->IsVRSupported(); }
bool VRSystem::IsSystemControllerConnected() const { return _vrRuntime && _vrRuntime->IsSystemControllerConnected(); }
bool VRSystem::IsSwitchingMode() const { return _vrRuntime && _vrRuntime->flagSwitching; }
bool VRSystem::IsRequestingExit() const { return _vrRuntime && _vrRuntime->IsRequestingExit(); }

void VRSystem::EnableReticle(bool turnOn) {
  if (_vrRuntime) _vrRuntime->EnableReticle(turnOn);
}

bool VRSystem::DidStartInVR() const {
  const BuildProfile* bp = Profile();
  return bp && bp->enableVRAtStart;
}

engine::Camera* VRSystem::GetVRCamera() const {
  if (UniversalVRViewer* viewer = UniversalVRViewer::_instance())
    if (engine::Camera* cam = viewer->GetComponent<engine::Camera>()) return cam;
  return engine::Camera::main();
}

engine::Transform* VRSystem::GetHeadTransform() const {
  UniversalVRViewer* viewer = UniversalVRViewer::_instance();
  return viewer ? viewer->transform() : nullptr;
}

void VRSystem::UseRuntime(std::unique_ptr<VRSystemRuntimeBase> runtime) {
  StopAllCoroutines();  // their runtime goes now
  _vrRuntime = std::move(runtime);
  _startCalled = false;
  if (_vrRuntime) _vrRuntime->Init(this, _settings ? _settings->gameObject() : nullptr);
}

// Reached from both Start and EnableVR, so whichever comes first starts the runtime and the other
// does nothing. Without a runtime the flag stays false, so one put in later still gets its Start.
void VRSystem::CallRuntimeStart() {
  if (_startCalled || !_vrRuntime) return;
  _vrRuntime->Start(GetVRCamera());
  _startCalled = true;
}

void VRSystem::EnableVR(bool turnOn, VRSystemRuntimeBase::Succeeded succeeded, VRSystemRuntimeBase::Failed failed) {
  if (!_vrRuntime) {  // before "SystemInit" there is nothing to switch: as "none"
    if (failed) failed("No VR system available");
    return;
  }
  if (_vrRuntime->flagSwitching) {
    StartCoroutine(_EnableVROnceAvail(turnOn, std::move(succeeded), std::move(failed)));
    return;
  }
  CallRuntimeStart();
  _vrRuntime->EnableVR(turnOn, std::move(succeeded), std::move(failed));
}

// The replay goes back through EnableVR rather than straight to the runtime, so every condition is
// checked again. If the runtime has gone meanwhile, `failed` is called; if another waiting request
// has begun a new switch, this one goes on waiting.
engine::Routine VRSystem::_EnableVROnceAvail(bool turnOn, VRSystemRuntimeBase::Succeeded succeeded,
                                             VRSystemRuntimeBase::Failed failed) {
  co_await engine::WaitForEndOfFrame();
  while (_vrRuntime && _vrRuntime->flagSwitching) co_await engine::WaitForEndOfFrame();
  EnableVR(turnOn, std::move(succeeded), std::move(failed));
}

void VRSystem::Awake() {
  // The camera is looked up when the event fires, not when the handler is added, so the runtime
  // gets the one current after the load.
  _sceneLoadedId = engine::SceneManager::sceneLoaded().Add([this](engine::Scene*, engine::LoadSceneMode) {
    if (_vrRuntime) _vrRuntime->OnSceneChange(GetVRCamera());
  });
}

void VRSystem::Start() { CallRuntimeStart(); }

void VRSystem::OnDestroy() {
  // The handler captures this, so it must be removed before the object goes away. An id of 0 means
  // nothing is registered.
  if (_sceneLoadedId) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedId);
  _sceneLoadedId = 0;
}

}  // namespace Veyra
