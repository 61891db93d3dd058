// DesktopControls: how the desktop stands in for the phone — which keys tilt it, how far
// and how fast, which mouse button drags as a finger, how the mouse turns the head, how a
// gamepad's sticks and buttons reach Input, and how fast the same keys and stick turn the
// game's view where a drag would turn it on the phone. Read from one JSON file, usually
// assets/input/desktop-controls.json (format in the README, "Desktop controls").
// Every key is optional (the defaults below); an unknown key, a wrong type or a value out
// of range fails the load with an error naming the file and the key path.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/key_code.h"

namespace engine {

class InputState;

/// Gamepad buttons as SDL's game-controller interface names them ("a", "dpup", ...).
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};
/// Number of GamepadButton values.
constexpr int GAMEPAD_BUTTON_COUNT = 15;
/// Gamepad axes: sticks -1..1 (y down positive), triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
/// Number of GamepadAxis values.
constexpr int GAMEPAD_AXIS_COUNT = 6;

/// The configuration name of a button ("a", "leftshoulder", "dpup").
[[nodiscard]] const char* GamepadButtonName(GamepadButton button);
/// The configuration name of an axis ("leftx", "lefttrigger").
[[nodiscard]] const char* GamepadAxisName(GamepadAxis axis);

struct TiltControls {
  /// Keys that roll the phone to the left / right (usually the arrows and a / d).
  std::vector<KeyCode> left{KeyCode::LeftArrow, KeyCode::A};
  std::vector<KeyCode> right{KeyCode::RightArrow, KeyCode::D};
  /// Keys that tip the top edge away / toward the player (usually up / w and down / s).
  std::vector<KeyCode> forward{KeyCode::UpArrow, KeyCode::W};
  std::vector<KeyCode> back{KeyCode::DownArrow, KeyCode::S};
  /// Tilt in degrees at full strength (usually 30).
  float maxDegrees = 30;
  /// Share of full tilt gained or given back per second, toward the keys or back to level (usually 4).
  float speed = 4;
};

struct HeadControls {
  /// Mouse button held to turn the head (usually 1, the right button).
  int button = 1;
  /// Degrees of head turn per pixel of mouse motion (usually 0.25).
  float degreesPerPixel = 0.25f;
  /// Mouse up looks down instead of up (usually false).
  bool invertY = false;
  /// Largest look up or down in degrees (usually 85).
  float maxPitch = 85;
};

struct GamepadControls {
  /// Stick values at or below this size read 0 for the tilt; the rest is rescaled to reach 1 (usually 0.2).
  float deadZone = 0.2f;
  /// Joystick button each gamepad button presses, -1 for none (usually a 0, b 1, x 2, y 3, ...).
  std::array<int, GAMEPAD_BUTTON_COUNT> buttons{0, 1, 2, 3, 6, 14, 7, 8, 9, 4, 5, 10, 11, 12, 13};
  /// Joystick axis each gamepad axis drives, -1 for none (usually leftx 0, lefty 1, rightx 3, righty 4, triggers 8 and 9).
  std::array<int, GAMEPAD_AXIS_COUNT> axes{0, 1, 3, 4, 8, 9};
  /// Key each gamepad button also presses (usually a: Return, the Submit key; b: Escape, the Back key).
  std::array<KeyCode, GAMEPAD_BUTTON_COUNT> keys{KeyCode::Return, KeyCode::Escape};
};

/// The view keys: in normal mode the tilt keys and the left stick turn the game's view
/// (its pitch and yaw) directly, at a rate, and the run's view eases back to level and
/// straight ahead once they let go. The game reads them from Input (SteerStrength), so a
/// timeline or a player stand-in steers a headless run the same way.
struct ViewControls {
  /// Turn at a full key or stick press, degrees per second (usually 120).
  float degreesPerSecond = 120;
  /// Once the keys and stick let go, the share of the view's angle given back per second,
  /// continuously (usually 4: level again within about a second; 0 leaves the view where it is).
  float returnSpeed = 4;
};

struct DesktopControls {
  TiltControls tilt;
  ViewControls view;
  HeadControls head;
  /// Mouse button whose drag is touch 0 (usually 0, the left button).
  int touchButton = 0;
  /// Key that switches between a window and full screen (usually F11).
  KeyCode fullScreenKey = KeyCode::F11;
  GamepadControls gamepad;

  /// How hard the tilt keys and the left stick of every joystick steer in `state`, each way
  /// -1..1: x to the right, y forward (up, W, the stick pushed away). A key counts as 1; a
  /// stick past the dead zone is rescaled to reach 1; opposite keys cancel.
  [[nodiscard]] Vector2 SteerStrength(const InputState& state) const;

  /// Reads `path` (a regular file of at most 16 MiB, nested at most 128 levels); false (and
  /// `out` untouched) on any error, which is logged with its cause.
  [[nodiscard]] static bool LoadFromFile(const std::string& path, DesktopControls& out);
  /// Reads JSON text; `sourceName` names it in error messages.
  [[nodiscard]] static bool LoadFromString(std::string_view text, std::string_view sourceName, DesktopControls& out);
  /// The shipped file below the assets folder.
  [[nodiscard]] static std::string DefaultPath();
};

}  // namespace engine
