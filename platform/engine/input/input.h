// Input: the engine's input device. Backends feed it events between frames; at the start
// of each frame the engine calls BeginFrame(), which latches everything fed since the
// previous frame into State(). The game reads through the static facade
// (Input::GetKey(KeyCode::Space), Input::GetAxis("Horizontal"), ...), which reaches the
// instance set with SetCurrent() in the current engine (each engine reads its own); tests
// make their own instance and read it directly through State().
// Frame rules: a key pressed and released between two frames reads Down (and held) in one
// frame and Up in the next; a touch that begins and ends between two frames reads Began in
// one frame and Ended in the next, so no press and no phase is ever lost.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/input/input_state.h"
#include "platform/engine/input/key_code.h"
#include "platform/engine/input/touch.h"

namespace engine {

struct CurrentInput;

class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// The instance the static facade reads in the current engine (nullptr reads neutral
  /// values); without an engine an instance is not kept (a warning) and nothing is read.
  static void SetCurrent(Input* input);
  [[nodiscard]] static Input* Current();

  /// Replaces the named axes and buttons; axis values restart at 0.
  void SetConfig(const InputConfig& config);
  /// Loads a configuration file (usually InputConfig::DefaultPath()); false keeps the old one.
  [[nodiscard]] bool LoadConfig(const std::string& path);
  [[nodiscard]] const InputConfig& Config() const { return state_.config_; }

  /// Latches the events fed since the previous call; `unscaledDeltaTime` (usually 1/60)
  /// drives keyboard axis smoothing.
  void BeginFrame(double unscaledDeltaTime);
  /// The frame's input as read by everything above the engine.
  [[nodiscard]] InputState& State() { return state_; }
  [[nodiscard]] const InputState& State() const { return state_; }

  // Feeding (backends). Every value takes effect at the next BeginFrame().

  /// Key or button change. The any-joystick codes are derived: feeding one counts as joystick 0.
  void FeedKey(KeyCode key, bool down);
  /// Mouse button 0..6 change.
  void FeedMouseButton(int button, bool down);
  /// Pointer moved to `position` (screen pixels, origin bottom-left); adds to the frame's delta.
  void FeedMouseMove(Vector2 position);
  /// Relative pointer motion without moving the position (pointer locked).
  void FeedMouseDelta(Vector2 delta);
  /// Wheel steps; y is the vertical wheel.
  void FeedMouseScroll(Vector2 delta);
  /// Finger event at `position`; Began for a finger already down counts as a move.
  void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  /// Accelerometer reading in g (usually (0, 0, -1) for a phone lying face up).
  void SetAcceleration(Vector3 acceleration);
  /// Compass headings in degrees.
  void SetCompassHeading(float magneticHeading, float trueHeading);
  /// Whether the device has a gyroscope; removing it also disables it.
  void SetGyroPresent(bool present);
  void SetGyroAttitude(Quaternion attitude);
  /// Radians per second about the device axes.
  void SetGyroRotationRate(Vector3 rate);
  /// Gravity in g along the device axes.
  void SetGyroGravity(Vector3 gravity);
  void SetGyroUserAcceleration(Vector3 acceleration);
  /// Plugs a joystick into slot 0..7 under `name`; an empty name unplugs it (axes to 0, buttons up).
  void SetJoystickName(int joystick, std::string name);
  /// Axis 0..9 of joystick 0..7, -1..1 (values outside are clamped).
  void SetJoystickAxis(int joystick, int axis, float value);
  /// Button 0..19 of joystick 0..7.
  void FeedJoystickButton(int joystick, int button, bool down);

  // Static facade: the current instance's state (neutral values when none is set).

  [[nodiscard]] static bool GetKey(KeyCode key) { return Read().GetKey(key); }
  [[nodiscard]] static bool GetKeyDown(KeyCode key) { return Read().GetKeyDown(key); }
  [[nodiscard]] static bool GetKeyUp(KeyCode key) { return Read().GetKeyUp(key); }
  [[nodiscard]] static bool GetKey(std::string_view keyName) { return Read().GetKey(keyName); }
  [[nodiscard]] static bool GetKeyDown(std::string_view keyName) { return Read().GetKeyDown(keyName); }
  [[nodiscard]] static bool GetKeyUp(std::string_view keyName) { return Read().GetKeyUp(keyName); }
  [[nodiscard]] static bool AnyKey() { return Read().AnyKey(); }
  [[nodiscard]] static bool AnyKeyDown() { return Read().AnyKeyDown(); }
  [[nodiscard]] static float GetAxis(std::string_view axisName) { return Read().GetAxis(axisName); }
  [[nodiscard]] static float GetAxisRaw(std::string_view axisName) { return Read().GetAxisRaw(axisName); }
  [[nodiscard]] static bool GetButton(std::string_view buttonName) { return Read().GetButton(buttonName); }
  [[nodiscard]] static bool GetButtonDown(std::string_view buttonName) { return Read().GetButtonDown(buttonName); }
  [[nodiscard]] static bool GetButtonUp(std::string_view buttonName) { return Read().GetButtonUp(buttonName); }
  [[nodiscard]] static int TouchCount() { return Read().TouchCount(); }
  [[nodiscard]] static Touch GetTouch(int index) { return Read().GetTouch(index); }
  [[nodiscard]] static Vector2 MousePosition() { return Read().MousePosition(); }
  [[nodiscard]] static Vector2 MouseScrollDelta() { return Read().MouseScrollDelta(); }
  [[nodiscard]] static bool GetMouseButton(int button) { return Read().GetMouseButton(button); }
  [[nodiscard]] static bool GetMouseButtonDown(int button) { return Read().GetMouseButtonDown(button); }
  [[nodiscard]] static bool GetMouseButtonUp(int button) { return Read().GetMouseButtonUp(button); }
  [[nodiscard]] static Vector3 Acceleration() { return Read().Acceleration(); }
  /// The compass of the current instance (enable, headings).
  [[nodiscard]] static CompassSensor& Compass() { return Write().Compass(); }
  /// The gyroscope of the current instance (present, enable, attitude, rates, gravity).
  [[nodiscard]] static GyroscopeSensor& Gyro() { return Write().Gyro(); }
  [[nodiscard]] static std::vector<std::string> GetJoystickNames() { return Read().GetJoystickNames(); }
  [[nodiscard]] static float GetJoystickAxis(int joystick, int axis) { return Read().GetJoystickAxis(joystick, axis); }

 private:
  struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
  };
  struct SensorValues {
    Vector3 acceleration{0, 0, -1};
    float magneticHeading = 0, trueHeading = 0;
    bool gyroPresent = false;
    Quaternion attitude;
    Vector3 rotationRate, gravity, userAcceleration;
  };

  [[nodiscard]] static const InputState& Read();
  [[nodiscard]] static InputState& Write();
  /// False when it changes nothing (a repeat, or a release of a key not held).
  bool ApplyKey(KeyCode key, bool down);
  void LatchTouches();

  friend struct CurrentInput;
  CurrentInput* currentIn_ = nullptr;  // the engine slot that reads this instance, if any

  InputState state_;
  std::vector<std::pair<KeyCode, bool>> pendingKeys_;
  /// Changes held over to the next frame (kept to reuse its storage frame after frame).
  std::vector<std::pair<KeyCode, bool>> laterKeys_;
  std::vector<TouchEvent> pendingTouches_;
  Vector2 pendingMousePosition_, pendingMouseDelta_, pendingScroll_;
  SensorValues pendingSensors_;
  std::array<std::string, MAX_JOYSTICKS> pendingJoystickNames_;
  std::array<std::array<float, JOYSTICK_AXES>, MAX_JOYSTICKS> pendingJoystickAxes_{};
  std::array<int, JOYSTICK_BUTTONS> anyJoystickHolders_{};
};

}  // namespace engine
