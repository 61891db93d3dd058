// InputState: what the current frame reads — keys, named axes and buttons, touches,
// mouse, accelerometer, compass, gyroscope and joysticks. Input::BeginFrame() fills it
// from the events fed since the previous frame; nothing in it changes mid-frame, so
// every reader in a frame sees the same values. "Down" and "Up" queries are true only
// in the frame the change was latched; held states persist across frames.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/input/key_code.h"
#include "platform/engine/input/sensors.h"
#include "platform/engine/input/touch.h"

namespace engine {

class InputState {
 public:
  /// True while the key is held.
  [[nodiscard]] bool GetKey(KeyCode key) const { return Flags(key) & HELD; }
  /// True in the frame the key went down.
  [[nodiscard]] bool GetKeyDown(KeyCode key) const { return Flags(key) & WENT_DOWN; }
  /// True in the frame the key went up.
  [[nodiscard]] bool GetKeyUp(KeyCode key) const { return Flags(key) & WENT_UP; }
  /// The same by key name ("space", "Space", "joystick button 0"); unknown names log once and read false.
  [[nodiscard]] bool GetKey(std::string_view keyName) const;
  [[nodiscard]] bool GetKeyDown(std::string_view keyName) const;
  [[nodiscard]] bool GetKeyUp(std::string_view keyName) const;
  /// True while any key, mouse button or joystick button is held.
  [[nodiscard]] bool AnyKey() const { return heldCount_ > 0; }
  /// True in the frame any key, mouse button or joystick button went down.
  [[nodiscard]] bool AnyKeyDown() const { return anyKeyDown_; }

  /// Smoothed value of a named axis, usually in -1..1; unknown names log once and read 0.
  [[nodiscard]] float GetAxis(std::string_view axisName) const;
  /// Unsmoothed value: -1, 0 or 1 for keys, the device value outside the dead zone for joysticks.
  [[nodiscard]] float GetAxisRaw(std::string_view axisName) const;
  /// True while a positive (or alt positive) key of the named button is held.
  [[nodiscard]] bool GetButton(std::string_view buttonName) const;
  /// True in the frame a positive key of the named button went down.
  [[nodiscard]] bool GetButtonDown(std::string_view buttonName) const;
  /// True in the frame a positive key of the named button went up.
  [[nodiscard]] bool GetButtonUp(std::string_view buttonName) const;
  /// True when the configuration has an entry of that name (no error logged).
  [[nodiscard]] bool HasAxis(std::string_view name) const { return byName_.find(name) != byName_.end(); }

  /// Fingers on the screen this frame, including those that ended this frame.
  [[nodiscard]] int TouchCount() const { return static_cast<int>(touches_.size()); }
  /// Touch `index` (0..TouchCount()-1); out of range logs an error and returns a default touch.
  [[nodiscard]] Touch GetTouch(int index) const;
  /// All touches this frame, in the order the fingers came down.
  [[nodiscard]] const std::vector<Touch>& Touches() const { return touches_; }

  /// Mouse position in screen pixels, origin bottom-left.
  [[nodiscard]] Vector2 MousePosition() const { return mousePosition_; }
  /// Mouse movement this frame in pixels (includes relative motion while the pointer is locked).
  [[nodiscard]] Vector2 MouseDelta() const { return mouseDelta_; }
  /// Scroll this frame in wheel steps; y is the usual vertical wheel, positive away from the user.
  [[nodiscard]] Vector2 MouseScrollDelta() const { return mouseScroll_; }
  /// True while mouse button `button` (0 left, 1 right, 2 middle) is held.
  [[nodiscard]] bool GetMouseButton(int button) const { return GetKey(MouseButtonKey(button)); }
  [[nodiscard]] bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseButtonKey(button)); }
  [[nodiscard]] bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseButtonKey(button)); }

  /// Accelerometer in g along the device axes; a phone lying face up reads (0, 0, -1).
  [[nodiscard]] Vector3 Acceleration() const { return acceleration_; }
  /// The compass (enable it before reading headings).
  [[nodiscard]] CompassSensor& Compass() { return compass_; }
  [[nodiscard]] const CompassSensor& Compass() const { return compass_; }
  /// The gyroscope (absent on most desktops; enable it before reading).
  [[nodiscard]] GyroscopeSensor& Gyro() { return gyro_; }
  [[nodiscard]] const GyroscopeSensor& Gyro() const { return gyro_; }

  /// Names of joysticks 0..n-1, empty strings for unplugged slots below the last plugged one.
  [[nodiscard]] std::vector<std::string> GetJoystickNames() const;
  /// Device value of `axis` (0..9) on `joystick` (0..7), -1..1; 0 when out of range.
  [[nodiscard]] float GetJoystickAxis(int joystick, int axis) const;

 private:
  friend class Input;
  static constexpr uint8_t HELD = 1, WENT_DOWN = 2, WENT_UP = 4;

  [[nodiscard]] uint8_t Flags(KeyCode key) const {
    int i = static_cast<int>(key);
    return i > 0 && i < KEY_CODE_COUNT ? keys_[i] : 0;
  }
  // Entries of `name`, or nullptr after logging the unknown name once per kind ("axis", "button").
  [[nodiscard]] const std::vector<size_t>* Entries(std::string_view name, std::string_view kind) const;
  [[nodiscard]] bool KnownKey(std::string_view keyName, KeyCode& out) const;
  void ReportOnce(std::string_view kind, std::string_view name) const;
  void SetConfig(const InputConfig& config);
  void UpdateAxes(float dt);

  std::array<uint8_t, KEY_CODE_COUNT> keys_{};
  int heldCount_ = 0;
  bool anyKeyDown_ = false;

  InputConfig config_;
  std::map<std::string, std::vector<size_t>, std::less<>> byName_;
  std::vector<float> axisValue_, axisRaw_;  // per config entry
  mutable std::set<std::string, std::less<>> reported_;

  std::vector<Touch> touches_;
  Vector2 mousePosition_, mouseDelta_, mouseScroll_;
  Vector3 acceleration_{0, 0, -1};
  CompassSensor compass_;
  GyroscopeSensor gyro_;
  std::array<std::string, MAX_JOYSTICKS> joystickNames_;
  std::array<std::array<float, JOYSTICK_AXES>, MAX_JOYSTICKS> joystickAxes_{};
};

}  // namespace engine
