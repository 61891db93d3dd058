// ControlInput: the framework's one place for named input ("Submit", "Back", "Horizontal").
// A query asks, in order: the override supplier (a platform hand controller), the Escape
// key and the VR runtime's exit request (as "Back"; Escape also as "Cancel"), the
// input-mapping package when a manager with player 0 is in the scene, and otherwise the
// engine's named axes and buttons. It feeds the keyboard fallback controller of the
// package and puts the package's UI module on every event system of the loaded scenes.
// The framework root makes it on "[input]" and sends it "SystemInit" with the settings.
// The module it puts on an event system is the framework's gaze module
// (UniversalStandaloneInputModule), its dwell time and mode from the build profile.
// Until the VR viewer exists `vrViewerPresent` is unset (no viewer, so the exit-request
// state stays 0).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/input/input_supplier.h"
#include "framework/input/universal_input.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class BaseInputModule;
class EventSystem;
class GameObject;
}  // namespace engine

namespace sdk::input {
class CustomController;
class InputManager;
class Player;
}  // namespace sdk::input

namespace Veyra {

class Settings;
class VRSystem;
class VRSystemRuntimeBase;
struct BuildProfile;

/// How the gaze module selects: a click, a timed gaze, or a timed gaze while no controller was used.
enum class GazeMode { Click = 0, Gaze = 1, GazeIfNoController = 2 };
/// The mode the build profile asks for (gazeTimedSelect, gazeSelectDisabledOnController).
[[nodiscard]] GazeMode GazeModeFor(const BuildProfile& bp);

class ControlInput : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ControlInput)

  // The input names again, as the component's own.
  static constexpr const char* _HORIZONTAL = UniversalInput::HORIZONTAL;
  static constexpr const char* _VERTICAL = UniversalInput::VERTICAL;
  static constexpr const char* _SUBMIT = UniversalInput::SUBMIT;
  static constexpr const char* _BACK = UniversalInput::BACK;
  static constexpr const char* _CANCEL = UniversalInput::CANCEL;
  static constexpr const char* _CONTROLLER_DPAD_RIGHT = UniversalInput::CONTROLLER_DPAD_RIGHT;
  static constexpr const char* _CONTROLLER_DPAD_UP = UniversalInput::CONTROLLER_DPAD_UP;
  static constexpr const char* _CONTROLLER_DPAD_LEFT = UniversalInput::CONTROLLER_DPAD_LEFT;
  static constexpr const char* _CONTROLLER_DPAD_DOWN = UniversalInput::CONTROLLER_DPAD_DOWN;
  static constexpr const char* _CONTROLLER_START = UniversalInput::CONTROLLER_START;
  static constexpr const char* _CONTROLLER_BACK = UniversalInput::CONTROLLER_BACK;
  static constexpr const char* _JOYSTICK_DPAD_RIGHT = UniversalInput::JOYSTICK_DPAD_RIGHT;
  static constexpr const char* _JOYSTICK_DPAD_UP = UniversalInput::JOYSTICK_DPAD_UP;
  static constexpr const char* _JOYSTICK_DPAD_LEFT = UniversalInput::JOYSTICK_DPAD_LEFT;
  static constexpr const char* _JOYSTICK_DPAD_DOWN = UniversalInput::JOYSTICK_DPAD_DOWN;
  static constexpr const char* _JOYSTICK_LEFTSTICK_HORIZONTAL = UniversalInput::JOYSTICK_LEFTSTICK_HORIZONTAL;
  static constexpr const char* _JOYSTICK_LEFTSTICK_VERTICAL = UniversalInput::JOYSTICK_LEFTSTICK_VERTICAL;
  static constexpr const char* _JOYSTICK_RIGHTSTICK_HORIZONTAL = UniversalInput::JOYSTICK_RIGHTSTICK_HORIZONTAL;
  static constexpr const char* _JOYSTICK_RIGHTSTICK_VERTICAL = UniversalInput::JOYSTICK_RIGHTSTICK_VERTICAL;
  static constexpr const char* _JOYSTICK_LEFTTRIGGER = UniversalInput::JOYSTICK_LEFTTRIGGER;
  static constexpr const char* _JOYSTICK_RIGHTTRIGGER = UniversalInput::JOYSTICK_RIGHTTRIGGER;
  static constexpr const char* _JOYSTICK_X_BUTTON = UniversalInput::JOYSTICK_X_BUTTON;
  static constexpr const char* _JOYSTICK_Y_BUTTON = UniversalInput::JOYSTICK_Y_BUTTON;
  static constexpr const char* _JOYSTICK_B_BUTTON = UniversalInput::JOYSTICK_B_BUTTON;
  static constexpr const char* _JOYSTICK_A_BUTTON = UniversalInput::JOYSTICK_A_BUTTON;
  static constexpr const char* _JOYSTICK_LEFTBUMPER = UniversalInput::JOYSTICK_LEFTBUMPER;
  static constexpr const char* _JOYSTICK_RIGHTBUMPER = UniversalInput::JOYSTICK_RIGHTBUMPER;
  static constexpr const char* _REMOTE_ALTBUTTON = UniversalInput::REMOTE_ALTBUTTON;
  /// Tag of the package's keyboard fallback controller.
  static constexpr const char* FALLBACK_TAG = "Veyra_Fallback";

  ControlInput();
  ~ControlInput() override;

  /// Message "SystemInit" with the settings object: keeps the settings, provides the
  /// input-mapping package when the scene has none (unless the profile disables it), sets
  /// it up and chooses the override supplier.
  void SystemInit(engine::GameObject* settingsObject);

  [[nodiscard]] float GetAxis(const std::string& axis);
  [[nodiscard]] bool GetButton(const std::string& button);
  [[nodiscard]] bool GetButtonDown(const std::string& button);
  [[nodiscard]] bool GetButtonUp(const std::string& button);

  /// Whether the input-mapping package answers queries (fixed at "SystemInit").
  [[nodiscard]] bool IsUsingMappedInput() const { return _mappedInputOn; }
  /// True when the package is in use and its player 0 has a last active controller.
  [[nodiscard]] bool WasControllerUsed() const;
  /// While true the keyboard fallback controller is not fed (usually false).
  void BlockFallbackController(bool block) { _blockCustom = block; }

  /// The label stored under `labelTag`, or "".
  [[nodiscard]] std::string GetLabel(const std::string& labelTag) const;
  void SetLabel(const std::string& labelTag, const std::string& labelText) { labels[labelTag] = labelText; }
  void ClearLabel(const std::string& labelTag) { labels.erase(labelTag); }
  void ClearAllLabels() { labels.clear(); }

  /// Puts the package's UI module on every event system of the loaded scenes (when the
  /// package is in use and the profile's autoPatchEventSystem is on).
  void PatchEventSystems(bool alwaysUpdateModules = false);
  /// Makes the package's UI module the one `es` runs; refreshes its modules when something
  /// changed or `alwaysUpdateModules`.
  void PatchEventSystem(engine::EventSystem* es, bool alwaysUpdateModules = false);

  /// Finds the input-mapping package and its player 0 (called by "SystemInit").
  void InitMappedInput();
  /// Chooses the override supplier for the VR runtime of the settings' profile (without settings, `_bp`'s).
  void CreateOverRideInputSupplier(Settings* settings);
  /// The input-source update of the package: the keyboard fallback feed.
  void onUpdateMappedFallbackInput();

  /// Whether a VR viewer exists; set by the VR viewer (unset: none).
  std::function<bool()> vrViewerPresent;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void DeclareMessages(engine::MessageTable& table) override;

  Settings* _settings = nullptr;                    ///< the framework's settings, once given
  BuildProfile* _bp = nullptr;                      ///< their build profile, once given
  sdk::input::Player* _player = nullptr;            ///< the package's player 0, when found
  sdk::input::CustomController* _controller = nullptr;  ///< the fallback controller, when found
  bool _mappedInputOn = false;                      ///< the package answers queries
  std::map<std::string, std::string> labels;        ///< free controller labels (usually empty)
  std::unique_ptr<InputSupplier> _overideInput;     ///< the override supplier, or none
  bool _blockCustom = false;                        ///< the fallback controller is not fed
  int _backVRstate = 0;                             ///< exit request: 0 idle, 1 held, -1 released

 protected:
  /// The framework's gaze module on `go`, or null.
  [[nodiscard]] virtual engine::BaseInputModule* FindFrameworkInputModule(engine::GameObject* go);
  /// Adds the framework's module to `go`, configured from the profile.
  virtual engine::BaseInputModule* AddFrameworkInputModule(engine::GameObject* go);

  /// The VR system's runtime, or null (the VR system is looked up at most once a frame).
  [[nodiscard]] virtual VRSystemRuntimeBase* VRRuntime();

 private:
  [[nodiscard]] bool DaydreamControllerConnected();
  // Player 0 of the package in use now, or null (the package may be gone or reconfigured).
  [[nodiscard]] sdk::input::Player* LivePlayer() const;
  // The same, kept in _player.
  sdk::input::Player* MappedPlayer();
  engine::Routine PatchAfterFirstFrame();

  engine::WeakRef<sdk::input::InputManager> _manager;
  int _fallbackListener = 0;
  int _sceneLoadedListener = 0;
  engine::WeakRef<VRSystem> _vr;
  int64_t _vrLookupFrame = -1;
};

}  // namespace Veyra
