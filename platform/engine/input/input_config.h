// InputConfig: the named axes and buttons ("Horizontal", "Fire1", ...) read from a JSON
// file, usually assets/input/input-config.json. Several entries may share a name (one
// for the keyboard, one for a joystick); the strongest one wins. The file format is
// described in docs/input-script.md. Loading never throws: a bad file logs an error
// naming the file and the offending key, and the loader returns false.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/key_code.h"

namespace engine {

/// What drives an axis entry.
enum class InputAxisType {
  KeyOrMouseButton,  ///< keys and buttons, smoothed by sensitivity and gravity
  MouseMovement,     ///< mouse delta (axis 0 x, 1 y) or scroll wheel (axis 2), times sensitivity
  JoystickAxis,      ///< a joystick axis, direct, with a dead zone
};

/// One entry of the configuration. Defaults are those of a keyboard axis.
struct InputAxis {
  /// Name the game asks for, e.g. "Horizontal".
  std::string name;
  /// Source of the value (usually KeyOrMouseButton).
  InputAxisType type = InputAxisType::KeyOrMouseButton;
  /// Keys pushing the value toward -1 / +1; the positive ones also make the button.
  KeyCode negativeButton = KeyCode::None;
  KeyCode positiveButton = KeyCode::None;
  KeyCode altNegativeButton = KeyCode::None;
  KeyCode altPositiveButton = KeyCode::None;
  /// Units per second the value falls back to 0 with no key held (usually 3).
  float gravity = 3.0f;
  /// Units per second the value moves toward its target while a key is held (usually 3);
  /// for mouse and joystick axes, a factor on the value (usually 0.1 and 1).
  float sensitivity = 3.0f;
  /// Joystick values at or below this size read 0 (usually 0.19 for sticks, 0.001 for keys).
  float dead = 0.001f;
  /// When a key of the opposite direction is pressed, jump to 0 first (usually true for movement).
  bool snap = false;
  /// Negates the value (usually false; true for a joystick's vertical axis).
  bool invert = false;
  /// Axis index: joystick 0..9 (0 x, 1 y, ...), mouse 0..2.
  int axis = 0;
  /// Joystick number: 0 = any joystick, 1..8 = joystick index 0..7.
  int joyNum = 0;
};

class InputConfig {
 public:
  /// Every entry in file order.
  std::vector<InputAxis> axes;

  /// Reads `path` (a regular file of at most 16 MiB, nested at most 128 levels); false (and
  /// `out` untouched) on any error, which is logged with its cause.
  [[nodiscard]] static bool LoadFromFile(const std::string& path, InputConfig& out);
  /// Reads JSON text; `sourceName` names it in error messages.
  [[nodiscard]] static bool LoadFromString(std::string_view text, std::string_view sourceName, InputConfig& out);
  /// The default configuration file below the assets folder.
  [[nodiscard]] static std::string DefaultPath();
};

}  // namespace engine
