// VRSystem: the runtime choice and the forwarding queries; the runtime "none".
#include "framework/vr/vr_system.h"


#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "framework/core/vy_api.h"
#include "framework/vr/universal_vr_viewer.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/scene_manager.h"

namespace Veyra {

void VRSystemRuntimeBase::Init(VRSystem* vrSystem, engine::GameObject*) { _vrSystem = vrSystem; }
void VRSystemRuntimeBase::Start(engine::Camera*) {}
// Switching off is refused just like switching on, and the succeeded callback is dropped without
// being called.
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
  // Stored before the runtime is chosen, so DidStartInVR can read the profile even when no runtime
  // gets made. The pointer is not owned.
  _settings = settings;
  const BuildProfile* bp = settings ? settings->BuildProfile() : nullptr;
  const VRRuntime wanted = bp ? bp->vr : VRRuntime::None;
  // The device type outranks the profile: a desktop whose profile asks for another runtime gets
  // "none", without the warning below. A missing settings object or profile also ends at "none",
  // because wanted then falls back to None.
  const bool noVrDevice = Settings::GetDeviceTypeHelper() == DeviceType::TV ||
                          Settings::GetDeviceTypeHelper() == DeviceType::Desktop ||
                          Settings::GetDeviceTypeHelper() == DeviceType::Console;
  if (noVrDevice || wanted == VRRuntime::None) {
    _vrRuntime = std::make_unique<VRSystemRuntimeBase>();
    _vrRuntime->Init(this, settingsObject);
    return;
  }
  // _vrRuntime stays null on this path, so the queries answer false and a repeated SystemInit
  // passes the guard at the top and chooses again.
  engine::Log::Warning("veyra", std::string("the VR runtime ") + VRRuntimeName(wanted) +
                                    " is not part of this build yet: running without a VR runtime");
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

// Reports what the profile asks for, not whether VR actually came on.
bool VRSystem::DidStartInVR() const {
  const BuildProfile* bp = _settings ? _settings->BuildProfile() : nullptr;
  return bp && bp->enableVRAtStart;
}

engine::Camera* VRSystem::GetVRCamera() const {
  // A viewer whose object has no Camera component also falls through to the main camera.
  if (UniversalVRViewer* viewer = UniversalVRViewer::_instance)
    if (engine::Camera* cam = viewer->GetComponent<engine::Camera>()) return cam;
  return engine::Camera::main();
}

engine::Transform* VRSystem::GetHeadTransform() const {
  UniversalVRViewer* viewer = UniversalVRViewer::_instance;
  return viewer ? viewer->transform() : nullptr;
}

// The assignment destroys the previous runtime. Clearing _startCalled makes the new one get its
// own Start before its first switch. Init receives a null settings object if SystemInit has not
// stored any settings.
void VRSystem::UseRuntime(std::unique_ptr<VRSystemRuntimeBase> runtime) {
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
  if (!_vrRuntime) {  // a runtime this build lacks answers as "none" does
    if (failed) failed("No VR system available");
    return;
  }
  if (_vrRuntime->flagSwitching) {
    // The callbacks move into the coroutine, which keeps them alive until the request is replayed.
    // The caller gets no answer before then.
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
