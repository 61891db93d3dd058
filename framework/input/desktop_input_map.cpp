#include "framework/input/desktop_input_map.h"

#include "platform/engine/input/desktop_controls.h"

namespace Veyra {
namespace {

using engine::GamepadAxis;
using sdk::input::ActionType;
using sdk::input::InputMapConfig;
using engine::GamepadButton;

// One row binds one button to one action, so a button with several actions has several rows: A
// drives both "Submit" and "Joystick.A".
struct PadButtonAction {
  GamepadButton button;
  const char* action;
};
// Every pad button on the actions named after it; A and B also Submit and Back/Cancel.
constexpr PadButtonAction PAD_BUTTONS[] = {
    {GamepadButton::A, "Submit"},
    {GamepadButton::B, "Back"},
    {GamepadButton::B, "Cancel"},
    {GamepadButton::A, "Joystick.A"},
    {GamepadButton::B, "Joystick.B"},
    {GamepadButton::X, "Joystick.X"},
    {GamepadButton::Y, "Joystick.Y"},
    {GamepadButton::LeftShoulder, "Joystick.LeftBump"},
    {GamepadButton::RightShoulder, "Joystick.RightBump"},
    {GamepadButton::DpadRight, "Joystick.DPad.Right"},
    {GamepadButton::DpadUp, "Joystick.DPad.Up"},
    {GamepadButton::DpadLeft, "Joystick.DPad.Left"},
    {GamepadButton::DpadDown, "Joystick.DPad.Down"},
    {GamepadButton::DpadRight, "Controller.DPad.Right"},
    {GamepadButton::DpadUp, "Controller.DPad.Up"},
    {GamepadButton::DpadLeft, "Controller.DPad.Left"},
    {GamepadButton::DpadDown, "Controller.DPad.Down"},
    {GamepadButton::Start, "Controller.Start"},
    {GamepadButton::Back, "Controller.Back"},
};

struct PadAxisAction {
  GamepadAxis axis;
  const char* action;
  bool invert;  // sticks point down on y; the actions point up
};
// The left stick appears twice, once for the general axes and once under its own name, so both
// read the same movement.
constexpr PadAxisAction PAD_AXES[] = {
    {GamepadAxis::LeftX, "Horizontal", false},
    {GamepadAxis::LeftY, "Vertical", true},
    {GamepadAxis::LeftX, "Joystick.LeftStick.Horizontal", false},
    {GamepadAxis::LeftY, "Joystick.LeftStick.Vertical", true},
    {GamepadAxis::RightX, "Joystick.RightStick.Horizontal", false},
    {GamepadAxis::RightY, "Joystick.RightStick.Vertical", true},
    {GamepadAxis::LeftTrigger, "Joystick.LeftTrigger", false},
    {GamepadAxis::RightTrigger, "Joystick.RightTrigger", false},
};

// Actions are declared from this list and the next one, so a name used in a binding has to be in
// one of them too.
constexpr const char* AXIS_ACTIONS[] = {
    "Horizontal", "Vertical", "Joystick.LeftStick.Horizontal", "Joystick.LeftStick.Vertical",
    "Joystick.RightStick.Horizontal", "Joystick.RightStick.Vertical", "Joystick.LeftTrigger", "Joystick.RightTrigger",
};
// "Remote.AltButton" has no key or pad binding below; only the fallback controller's element 6
// drives it.
constexpr const char* BUTTON_ACTIONS[] = {
    "Submit", "Back", "Cancel", "Controller.DPad.Right", "Controller.DPad.Up", "Controller.DPad.Left",
    "Controller.DPad.Down", "Controller.Start", "Controller.Back", "Joystick.DPad.Right", "Joystick.DPad.Up",
    "Joystick.DPad.Left", "Joystick.DPad.Down", "Joystick.X", "Joystick.Y", "Joystick.B", "Joystick.A",
    "Joystick.LeftBump", "Joystick.RightBump", "Remote.AltButton",
};

}  // namespace

InputMapConfig DesktopInputMap(const engine::DesktopControls& controls, const std::string& fallbackTag) {
  InputMapConfig map;
  for (const char* a : AXIS_ACTIONS) map.actions.push_back({a, ActionType::Axis});
  for (const char* a : BUTTON_ACTIONS) map.actions.push_back({a, ActionType::Button});

  const auto& pad = controls.gamepad;
  // The enum value is the index, so the order of the arrays in the controls must follow
  // GamepadButton.
  auto padKey = [&](GamepadButton b) { return pad.keys[static_cast<size_t>(b)]; };
  auto padButton = [&](GamepadButton b) { return pad.buttons[static_cast<size_t>(b)]; };

  // Keyboard: the keys the window presses for pad A and B are the Submit and Back keys.
  auto key = [&](engine::KeyCode k, const char* action, float value = 1) {
    // KeyCode::None marks an unassigned key and gets no binding. The last field is the button
    // index, -1 here because a keyboard binding has none.
    if (k != engine::KeyCode::None) map.keyboard.push_back({action, value, k, -1});
  };
  key(padKey(GamepadButton::A), "Submit");
  key(padKey(GamepadButton::B), "Back");
  key(padKey(GamepadButton::B), "Cancel");
  // Opposite directions share one axis with opposite signs. Each list may hold several keys, and
  // each key gets its own binding; an empty list adds none.
  for (engine::KeyCode k : controls.tilt.left) key(k, "Horizontal", -1);
  for (engine::KeyCode k : controls.tilt.right) key(k, "Horizontal", 1);
  for (engine::KeyCode k : controls.tilt.back) key(k, "Vertical", -1);
  for (engine::KeyCode k : controls.tilt.forward) key(k, "Vertical", 1);

  // A negative index means the controls give this button no number; its rows are left out, but its
  // actions stay declared.
  for (const PadButtonAction& b : PAD_BUTTONS)
    if (int button = padButton(b.button); button >= 0) map.joystickButtons.push_back({b.action, 1, engine::KeyCode::None, button});
  // The same rule holds for axes. Where invert is set, a stick pushed up that reads -1 gives +1 on
  // "Vertical".
  for (const PadAxisAction& a : PAD_AXES)
    if (int axis = pad.axes[static_cast<size_t>(a.axis)]; axis >= 0) map.joystickAxes.push_back({a.action, axis, a.invert});
  map.joystickDeadZone = pad.deadZone;

  // The fallback controller's elements: 0 down, 1 up, 2 left, 3 right, 4 submit, 6 the alt button.
  map.customControllerTag = fallbackTag;
  // Here the last field is the element number, which ControlInput::onUpdateMappedFallbackInput
  // writes; change both places together.
  map.customButtons = {
      {"Vertical", -1, engine::KeyCode::None, 0},  {"Vertical", 1, engine::KeyCode::None, 1},
      {"Horizontal", -1, engine::KeyCode::None, 2}, {"Horizontal", 1, engine::KeyCode::None, 3},
      {"Submit", 1, engine::KeyCode::None, 4},      {"Remote.AltButton", 1, engine::KeyCode::None, 6},
  };
  return map;
}

}  // namespace Veyra
