// KeyCode: every key, mouse button and joystick button the input layer knows, and the
// names the input configuration and the input timeline use for them.
// A name is either the code's own name ("Space", "LeftShift", "Joystick1Button3") or the
// configuration name ("space", "left shift", "joystick 1 button 3"); both match without
// regard to case. Joysticks are numbered from 1 in names and from 0 in the feeding API.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  /// Button of any joystick: held while that button is held on at least one joystick.
  JoystickButton0 = 330, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4, JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14, JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
  /// Buttons of one joystick: Joystick1Button0 + (joystick index * 20) + button.
  Joystick1Button0 = 350,
  Joystick8Button19 = 509,  // the codes between are reached through JoystickButtonKey()
};

/// Mouse buttons the layer tracks (0 left, 1 right, 2 middle, 3..6 extra).
constexpr int MOUSE_BUTTON_COUNT = 7;
/// Joysticks the layer tracks (indices 0..7, named "joystick 1".."joystick 8").
constexpr int MAX_JOYSTICKS = 8;
/// Buttons per joystick (0..19).
constexpr int JOYSTICK_BUTTONS = 20;
/// Axes per joystick (0..9).
constexpr int JOYSTICK_AXES = 10;
/// One past the largest key code value; sizes per-key tables.
constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Joystick8Button19) + 1;

/// The code of mouse button `button` (0..6); None when out of range.
[[nodiscard]] KeyCode MouseButtonKey(int button);
/// The code of `button` on the joystick with 0-based `joystick`; None when out of range.
[[nodiscard]] KeyCode JoystickButtonKey(int joystick, int button);
/// The any-joystick code of `button`; None when out of range.
[[nodiscard]] KeyCode AnyJoystickButtonKey(int button);
/// True for JoystickButton0..19 (the codes derived from all joysticks).
[[nodiscard]] bool IsAnyJoystickButton(KeyCode code);
/// True for the codes of one joystick's buttons.
[[nodiscard]] bool IsJoystickButton(KeyCode code);

/// The code's own name, e.g. "Space"; empty for values that name no key.
[[nodiscard]] std::string KeyCodeName(KeyCode code);
/// The configuration name, e.g. "space", "left shift", "joystick 1 button 0".
[[nodiscard]] std::string KeyConfigName(KeyCode code);
/// Parses either form of a name, ignoring case; false (and `out` untouched) when unknown.
[[nodiscard]] bool KeyCodeFromName(std::string_view name, KeyCode& out);

}  // namespace engine
