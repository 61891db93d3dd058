// UniversalInput: the input names game code asks ControlInput for. They are also the
// action names of the input map and the axis and button names of the engine's input.
#pragma once

namespace Veyra {

// Gathers input names as compile-time string constants, so callers share one spelling and a
// mistyped constant fails to compile, where a mistyped literal would not. The struct has no
// instance data and nothing has to be constructed or initialised before use. The string values are
// the contract with the input map and the engine, so changing one means changing the matching
// entry there too. Since these are plain char pointers, compare them by content, not with ==.
struct UniversalInput {
  static constexpr const char* HORIZONTAL = "Horizontal";
  static constexpr const char* VERTICAL = "Vertical";
  static constexpr const char* SUBMIT = "Submit";
  static constexpr const char* BACK = "Back";
  static constexpr const char* CANCEL = "Cancel";
  // The Controller and Joystick groups are separate names even for like controls:
  // "Controller.DPad.Up" and "Joystick.DPad.Up" do not match each other.
  static constexpr const char* CONTROLLER_DPAD_RIGHT = "Controller.DPad.Right";
  static constexpr const char* CONTROLLER_DPAD_UP = "Controller.DPad.Up";
  static constexpr const char* CONTROLLER_DPAD_LEFT = "Controller.DPad.Left";
  static constexpr const char* CONTROLLER_DPAD_DOWN = "Controller.DPad.Down";
  static constexpr const char* CONTROLLER_START = "Controller.Start";
  static constexpr const char* CONTROLLER_BACK = "Controller.Back";
  static constexpr const char* JOYSTICK_DPAD_RIGHT = "Joystick.DPad.Right";
  static constexpr const char* JOYSTICK_DPAD_UP = "Joystick.DPad.Up";
  static constexpr const char* JOYSTICK_DPAD_LEFT = "Joystick.DPad.Left";
  static constexpr const char* JOYSTICK_DPAD_DOWN = "Joystick.DPad.Down";
  static constexpr const char* JOYSTICK_LEFTSTICK_HORIZONTAL = "Joystick.LeftStick.Horizontal";
  static constexpr const char* JOYSTICK_LEFTSTICK_VERTICAL = "Joystick.LeftStick.Vertical";
  static constexpr const char* JOYSTICK_RIGHTSTICK_HORIZONTAL = "Joystick.RightStick.Horizontal";
  static constexpr const char* JOYSTICK_RIGHTSTICK_VERTICAL = "Joystick.RightStick.Vertical";
  static constexpr const char* JOYSTICK_LEFTTRIGGER = "Joystick.LeftTrigger";
  static constexpr const char* JOYSTICK_RIGHTTRIGGER = "Joystick.RightTrigger";
  static constexpr const char* JOYSTICK_X_BUTTON = "Joystick.X";
  static constexpr const char* JOYSTICK_Y_BUTTON = "Joystick.Y";
  static constexpr const char* JOYSTICK_B_BUTTON = "Joystick.B";
  static constexpr const char* JOYSTICK_A_BUTTON = "Joystick.A";
  // The value is shorter than the constant's name, "LeftBump" and not "LeftBumper", so don't
  // derive one from the other.
  static constexpr const char* JOYSTICK_LEFTBUMPER = "Joystick.LeftBump";
  static constexpr const char* JOYSTICK_RIGHTBUMPER = "Joystick.RightBump";
  static constexpr const char* REMOTE_ALTBUTTON = "Remote.AltButton";
};

}  // namespace Veyra
