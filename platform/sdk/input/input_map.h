// InputMap: the configuration of the input-mapping package — its actions by name and the
// keyboard, joystick and custom-controller bindings that drive them for each player.
// Several bindings may drive one action; the strongest value wins.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/input/key_code.h"

namespace sdk::input {

/// What an action reads as.
enum class ActionType {
  Button,  ///< held / pressed / released; an axis value of 0 or 1
  Axis,    ///< a value in -1..1; "held" while it is not 0
};

/// A named action, e.g. "Submit" (a button) or "Horizontal" (an axis).
struct InputAction {
  std::string name;
  ActionType type = ActionType::Button;
};

/// A key, joystick button or custom-controller button element that drives an action
/// while held: buttons read held, axes read `value` (usually 1; -1 for the negative side).
struct ButtonBinding {
  std::string action;
  float value = 1;
  /// The key (keyboard bindings).
  engine::KeyCode key = engine::KeyCode::None;
  /// Joystick button 0..19 (joystick bindings) or button element id (custom bindings).
  int element = -1;
};

/// A joystick axis that drives an axis action.
struct AxisBinding {
  std::string action;
  /// Joystick axis 0..9.
  int axis = 0;
  /// Negates the device value (usually true for a stick's y, which points down).
  bool invert = false;
};

struct InputMapConfig {
  /// Every action, in declaration order; bindings to other names are ignored.
  std::vector<InputAction> actions;
  /// Keyboard map (player 0's keyboard).
  std::vector<ButtonBinding> keyboard;
  /// Joystick map, for every joystick plugged in (they all belong to player 0).
  std::vector<ButtonBinding> joystickButtons;
  std::vector<AxisBinding> joystickAxes;
  /// Stick values at or below this size read 0; the rest is rescaled to reach 1 (usually 0.2).
  float joystickDeadZone = 0.2f;
  /// Players made, with ids 0..playerCount-1 (usually 1).
  int playerCount = 1;
  /// Tag of player 0's custom controller; empty makes none (usually empty).
  std::string customControllerTag;
  /// Button elements of the custom controller (usually 8).
  int customButtonCount = 8;
  /// Custom controller map: `element` is the button element id.
  std::vector<ButtonBinding> customButtons;

  /// The action of that name, or null.
  [[nodiscard]] const InputAction* FindAction(const std::string& name) const;
};

}  // namespace sdk::input
