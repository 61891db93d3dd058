// ControlInput: merging the input sources, the fallback feed and event-system patching.
#include "framework/input/control_input.h"

#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "framework/input/input_mapping.h"
#include "framework/input/universal_standalone_input_module.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/sdk/input/input_manager.h"
#include "platform/sdk/input/player_input_module.h"

namespace Veyra {
namespace {

using engine::Input;
using engine::KeyCode;

// Lets Escape answer for both names in the three button queries; the VR exit request is matched
// against _BACK alone.
bool IsBackOrCancel(const std::string& name) { return name == ControlInput::_BACK || name == ControlInput::_CANCEL; }

}  // namespace

// gazeTimedSelect decides first: when it is false the result is Click, whatever
// gazeSelectDisabledOnController says. With both true the result is GazeIfNoController.
GazeMode GazeModeFor(const BuildProfile& bp) {
  if (!bp.gazeTimedSelect) return GazeMode::Click;
  return bp.gazeSelectDisabledOnController ? GazeMode::GazeIfNoController : GazeMode::Gaze;
}

ControlInput::ControlInput() { labels.clear(); }

// The fallback listener captures `this`, so it has to be removed before the component goes. The
// manager is held weakly: if it was destroyed first, Get() gives null and there is nothing to
// remove.
ControlInput::~ControlInput() {
  if (sdk::input::InputManager* m = _manager.Get(); m && _fallbackListener) m->RemoveInputSourceUpdateListener(_fallbackListener);
}

void ControlInput::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &ControlInput::SystemInit);
}

// The order matters: the profile is read first because the later steps consult it, and the manager
// must exist before InitMappedInput searches for it. A null settings object leaves both pointers
// null, and the package is then still provided.
void ControlInput::SystemInit(engine::GameObject* settingsObject) {
  _settings = settingsObject ? settingsObject->GetComponent<Settings>() : nullptr;
  _bp = _settings ? _settings->BuildProfile() : nullptr;
  // The framework brings its own input-mapping package unless the scene has one.
  if (!_bp || !_bp->disableMappedInput) InputMapping::CreateIfMissing(gameObject());
  InitMappedInput();
  CreateOverRideInputSupplier(_settings);
}

// Mapped input is switched on only at the very end, once a manager and its player 0 are found;
// each early return leaves it off, and queries then go to the engine's own input.
void ControlInput::InitMappedInput() {
  sdk::input::InputManager* manager = sdk::input::InputManager::Find();
  if (_bp && _bp->disableMappedInput) {
    _mappedInputOn = false;
    return;
  }
  if (!manager) {
    engine::Log::Warning("veyra",
                         "Veyra: no input manager of the input-mapping package found, mapped input through Veyra is disabled");
    _mappedInputOn = false;
    return;
  }
  _player = manager->GetPlayer(0);
  if (!_player) {
    engine::Log::Error("veyra",
                       "Veyra: player 0 of the input-mapping package is not available, mapped input through Veyra is disabled");
    _mappedInputOn = false;
    return;
  }
  _manager = manager;
  // Without a profile the keyboard fallback is on.
  bool fallback = _bp ? _bp->enableFallbackController : true;
  if (fallback) {
    _controller = _player->FindCustomController(FALLBACK_TAG);
    // A nonzero id means the listener is already registered, so calling this method again does not
    // feed the controller twice per update.
    if (_controller && !_fallbackListener)
      _fallbackListener = manager->AddInputSourceUpdateListener([this] { onUpdateMappedFallbackInput(); });
  }
  _mappedInputOn = true;
}

// Given settings win over _bp even when they hold no profile: bp is then null and a supplier
// chosen earlier is dropped.
void ControlInput::CreateOverRideInputSupplier(Settings* settings) {
  BuildProfile* bp = settings ? settings->BuildProfile() : _bp;
  if (bp && bp->vr == VRRuntime::Daydream) _overideInput = std::make_unique<DaydreamInputSupplier>();
  else _overideInput.reset();
}

// Runs on the package's input-source update. Once the lookup below gives null, the first test ends
// each later call until InitMappedInput finds a controller again.
void ControlInput::onUpdateMappedFallbackInput() {
  if (_blockCustom || !_controller) return;
  // Found again each time: a reconfigured package has new players and controllers.
  sdk::input::Player* player = LivePlayer();
  _controller = player ? player->FindCustomController(FALLBACK_TAG) : nullptr;
  if (!_controller) return;
  // The element numbers must agree with customButtons in DesktopInputMap: holding Down sets
  // element 0, which that map turns into -1 on "Vertical". Held states are written on each update,
  // so a released key writes false.
  _controller->SetButtonValue(0, Input::GetKey(KeyCode::DownArrow));
  _controller->SetButtonValue(1, Input::GetKey(KeyCode::UpArrow));
  _controller->SetButtonValue(2, Input::GetKey(KeyCode::LeftArrow));
  _controller->SetButtonValue(3, Input::GetKey(KeyCode::RightArrow));
  _controller->SetButtonValue(4, Input::GetKey(KeyCode::JoystickButton0) || Input::GetKey(KeyCode::Space) ||
                                     Input::GetKey(KeyCode::Return));
  _controller->SetButtonValue(6, Input::GetKey(KeyCode::F2));
}

// Goes through the weak reference on each call instead of using _player, so a destroyed manager
// gives null and not a dangling player.
sdk::input::Player* ControlInput::LivePlayer() const {
  sdk::input::InputManager* manager = _mappedInputOn ? _manager.Get() : nullptr;
  return manager ? manager->GetPlayer(0) : nullptr;
}

// Stores null as well, so _player does not keep pointing at a player that is gone.
sdk::input::Player* ControlInput::MappedPlayer() {
  _player = LivePlayer();
  return _player;
}

// The frame stamp limits the scene search. With no VR system, the first query in frame 120
// searches and stores 120; a second one in that frame skips the search and returns null.
VRSystemRuntimeBase* ControlInput::VRRuntime() {
  VRSystem* vr = _vr.Get();
  // Look the VR system up at most once a frame while there is none: it may come later.
  if (!vr && engine::Engine::CurrentOrNull() && _vrLookupFrame != engine::Time::frameCount()) {
    _vrLookupFrame = engine::Time::frameCount();
    _vr = vr = engine::FindObjectOfType<VRSystem>(true);
  }
  return vr ? vr->Runtime() : nullptr;
}

// The profile is tested first, so builds for another VR runtime never start a VR system lookup
// from here.
bool ControlInput::DaydreamControllerConnected() {
  if (!_bp || _bp->vr != VRRuntime::Daydream) return false;
  VRSystemRuntimeBase* rt = VRRuntime();
  return rt && rt->IsSystemControllerConnected();
}

// A nonzero value from the override wins; its 0 falls through unless it is exclusive. When a
// mapped player exists its answer is final, even 0, and the engine's axes are not asked.
float ControlInput::GetAxis(const std::string& axis) {
  if (_overideInput && _overideInput->IsActive()) {
    float v = _overideInput->GetAxis(axis);
    if (v != 0) return v;
    if (_overideInput->IsExclusive()) return 0;
  }
  if (sdk::input::Player* p = MappedPlayer()) return p->GetAxis(axis);
  return Input::GetAxis(axis);
}

bool ControlInput::GetButton(const std::string& button) {
  if (_overideInput && _overideInput->IsActive()) {
    if (_overideInput->GetButton(button)) return true;
    if (_overideInput->IsExclusive()) return false;
  }
  // Escape is read straight from the engine, so it works as "Back" and "Cancel" even when the map
  // binds neither name to it.
  if (Input::GetKey(KeyCode::Escape) && IsBackOrCancel(button)) return true;
  if (button == _BACK) {
    // The held state asks the runtime directly, while the down and up queries read _backVRstate,
    // which LateUpdate maintains.
    VRSystemRuntimeBase* rt = VRRuntime();
    if (rt && rt->IsRequestingExit()) return true;
  }
  if (sdk::input::Player* p = MappedPlayer()) return p->GetButton(button);
  return Input::GetButton(button);
}

bool ControlInput::GetButtonDown(const std::string& button) {
  if (_overideInput && _overideInput->IsActive()) {
    if (_overideInput->GetButtonDown(button)) return true;
    if (_overideInput->IsExclusive()) return false;
  }
  if (Input::GetKeyDown(KeyCode::Escape) && IsBackOrCancel(button)) return true;
  if (button == _BACK && _backVRstate == 1) return true;
  if (sdk::input::Player* p = MappedPlayer()) return p->GetButtonDown(button);
  return Input::GetButtonDown(button);
}

bool ControlInput::GetButtonUp(const std::string& button) {
  if (_overideInput && _overideInput->IsActive()) {
    if (_overideInput->GetButtonUp(button)) return true;
    if (_overideInput->IsExclusive()) return false;
  }
  if (Input::GetKeyUp(KeyCode::Escape) && IsBackOrCancel(button)) return true;
  // LateUpdate sets -1 and its next run clears it, so Update code sees the release in the frame
  // after the request ended.
  if (button == _BACK && _backVRstate == -1) return true;
  if (sdk::input::Player* p = MappedPlayer()) return p->GetButtonUp(button);
  return Input::GetButtonUp(button);
}

// Uses LivePlayer because this method is const and must leave _player alone.
bool ControlInput::WasControllerUsed() const {
  const sdk::input::Player* p = LivePlayer();
  return p && p->GetLastActiveController() != nullptr;
}

// Searches with find so that an unknown tag does not add an empty entry to the map.
std::string ControlInput::GetLabel(const std::string& labelTag) const {
  auto it = labels.find(labelTag);
  return it == labels.end() ? std::string() : it->second;
}

void ControlInput::Start() { StartCoroutine(PatchAfterFirstFrame()); }

// The wait lets objects made during the first frame exist before the search. SystemInit must have
// run by then, or PatchEventSystems returns without doing anything.
engine::Routine ControlInput::PatchAfterFirstFrame() {
  co_await engine::WaitForEndOfFrame{};
  PatchEventSystems(false);
}

// The id guards against a second registration. Scenes loaded later bring their own event systems,
// which the patch after the first frame cannot have seen.
void ControlInput::OnEnable() {
  if (!_sceneLoadedListener)
    _sceneLoadedListener =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene*, engine::LoadSceneMode) { PatchEventSystems(false); });
}

// The listener captures `this`, so it must not outlive the enabled state; clearing the id lets the
// next OnEnable register again.
void ControlInput::OnDisable() {
  if (_sceneLoadedListener) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener);
  _sceneLoadedListener = 0;
}

void ControlInput::LateUpdate() {
  // Runs after every Update of the frame, so "Back" reads the same edge for the whole frame.
  if (!vrViewerPresent || !vrViewerPresent()) {
    _backVRstate = 0;
    return;
  }
  // One step per frame. For a request lasting through frames 10 to 12, frame 10 sets 1, frame 13
  // sets -1 and frame 14 returns to 0. A new request during -1 passes through 0 first.
  VRSystemRuntimeBase* rt = VRRuntime();
  bool requesting = rt && rt->IsRequestingExit();
  if (_backVRstate == 0) {
    if (requesting) _backVRstate = 1;
  } else if (_backVRstate == 1) {
    if (!requesting) _backVRstate = -1;
  } else {
    _backVRstate = 0;
  }
}

void ControlInput::PatchEventSystems(bool alwaysUpdateModules) {
  // Without a profile nothing is patched, although mapped input itself works without one.
  if (!_mappedInputOn || !_bp || !_bp->autoPatchEventSystem) return;
  for (engine::EventSystem* es : engine::FindObjectsOfType<engine::EventSystem>(true)) PatchEventSystem(es, alwaysUpdateModules);
  if (DaydreamControllerConnected()) {
    // The hand controller's pointer takes over from the canvases' own raycasts.
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true))
      if (auto* raycaster = canvas->gameObject()->GetComponent<engine::GraphicRaycaster>()) raycaster->set_enabled(false);
  }
}

// Looks for the framework's module, then for the package's plain one, and adds a module only when
// both are absent, so repeated calls reuse the first one. With a connected Daydream controller the
// modules are left as they are.
void ControlInput::PatchEventSystem(engine::EventSystem* es, bool alwaysUpdateModules) {
  if (!es) return;
  engine::GameObject* go = es->gameObject();
  bool changed = false;
  if (!DaydreamControllerConnected()) {
    if (engine::BaseInputModule* framework = FindFrameworkInputModule(go)) {
      if (!framework->enabled()) {
        framework->set_enabled(true);
        changed = true;
      }
    } else if (auto* plain = go->GetComponent<sdk::input::PlayerInputModule>()) {
      if (!plain->enabled()) {
        plain->set_enabled(true);
        changed = true;
      }
    } else {
      AddFrameworkInputModule(go);
      changed = true;
    }
    for (engine::StandaloneInputModule* standard : go->GetComponents<engine::StandaloneInputModule>()) {
      // The package's module is a standalone module too: only the engine's own one goes.
      if (dynamic_cast<sdk::input::PlayerInputModule*>(standard) || !standard->enabled()) continue;
      // Two enabled modules on one event system would compete for the same input.
      standard->set_enabled(false);
      changed = true;
    }
  }
  // A second pass over an already patched system changes nothing and skips the refresh unless the
  // caller asks for it.
  if (changed || alwaysUpdateModules) es->UpdateModules();
}

engine::BaseInputModule* ControlInput::FindFrameworkInputModule(engine::GameObject* go) {
  return go ? go->GetComponent<UniversalStandaloneInputModule>() : nullptr;
}

engine::BaseInputModule* ControlInput::AddFrameworkInputModule(engine::GameObject* go) {
  auto* module = go->AddComponent<UniversalStandaloneInputModule>();
  module->useAllGamePlayers = true;
  module->moveOneElementPerAxisPress = true;
  module->allowMouseInputIfTouchSupported = true;
  module->forceModuleActive = true;
  module->horizontalAxis = _HORIZONTAL;
  module->verticalAxis = _VERTICAL;
  module->submitButton = _SUBMIT;
  module->cancelButton = _CANCEL;
  if (_bp) {
    module->GazeTimeInSeconds = UniversalStandaloneInputModule::ValidGazeTime(_bp->gazeTime, "the build profile's gazeTime");
    module->mode = GazeModeFor(*_bp);
  }
  return module;
}

}  // namespace Veyra
