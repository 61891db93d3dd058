/*
 * Answers queries about the current frame and works out the axis values they read. SetConfig
 * indexes the entries by name and sizes axisValue_ and axisRaw_ to match; UpdateAxes fills both
 * arrays, one slot per entry, and the named axis queries find their slots through Entries. Keys,
 * mouse and joysticks must hold the new frame's values before UpdateAxes runs. It moves key axes
 * on from their last value, so each call counts as one step of dt.
 */
#include "platform/engine/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"

namespace engine {
namespace {
constexpr const char* TAG = "input";
}

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

// Remembers what it has logged, so a query repeated every frame leaves one line. The kind is part
// of the remembered text: a name missing both as axis and as button is logged once for each.
void InputState::ReportOnce(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + '\n' + std::string(name);
  if (!reported_.insert(key).second) return;
  if (kind == "key") {
    Log::Error(TAG, "Input key \"" + std::string(name) + "\" is not a known key name");
  } else {
    Log::Error(TAG, "Input " + std::string(kind) + " \"" + std::string(name) + "\" is not set up in the input configuration");
  }
}

bool InputState::KnownKey(std::string_view keyName, KeyCode& out) const {
  if (KeyCodeFromName(keyName, out)) return true;
  ReportOnce("key", keyName);
  return false;
}

bool InputState::GetKey(std::string_view keyName) const {
  KeyCode code;
  return KnownKey(keyName, code) && GetKey(code);
}

bool InputState::GetKeyDown(std::string_view keyName) const {
  KeyCode code;
  return KnownKey(keyName, code) && GetKeyDown(code);
}

bool InputState::GetKeyUp(std::string_view keyName) const {
  KeyCode code;
  return KnownKey(keyName, code) && GetKeyUp(code);
}

// The pointer leads into byName_ and holds only until the next SetConfig, which clears the map.
const std::vector<size_t>* InputState::Entries(std::string_view name, std::string_view kind) const {
  auto it = byName_.find(name);
  if (it != byName_.end()) return &it->second;
  ReportOnce(kind, name);
  return nullptr;
}

// Several entries may share a name; the one farthest from 0 wins.
float InputState::GetAxis(std::string_view axisName) const {
  const std::vector<size_t>* entries = Entries(axisName, "axis");
  if (!entries) return 0.0f;
  float best = 0.0f;
  for (size_t i : *entries) {
    // Compares sizes but keeps the sign: -0.8 from the keyboard beats 0.3 from a stick and gives
    // -0.8. On equal sizes the earlier entry stays.
    if (std::fabs(axisValue_[i]) > std::fabs(best)) best = axisValue_[i];
  }
  return best;
}

// Picks its winner apart from GetAxis, so the two may come from different entries: a key just
// pressed has raw 1 but a smoothed value still near 0, where a half-pushed stick can lead.
float InputState::GetAxisRaw(std::string_view axisName) const {
  const std::vector<size_t>* entries = Entries(axisName, "axis");
  if (!entries) return 0.0f;
  float best = 0.0f;
  for (size_t i : *entries) {
    if (std::fabs(axisRaw_[i]) > std::fabs(best)) best = axisRaw_[i];
  }
  return best;
}

bool InputState::GetButton(std::string_view buttonName) const {
  const std::vector<size_t>* entries = Entries(buttonName, "button");
  if (!entries) return false;
  for (size_t i : *entries) {
    const InputAxis& a = config_.axes[i];
    if (GetKey(a.positiveButton) || GetKey(a.altPositiveButton)) return true;
  }
  return false;
}

bool InputState::GetButtonDown(std::string_view buttonName) const {
  const std::vector<size_t>* entries = Entries(buttonName, "button");
  if (!entries) return false;
  for (size_t i : *entries) {
    const InputAxis& a = config_.axes[i];
    if (GetKeyDown(a.positiveButton) || GetKeyDown(a.altPositiveButton)) return true;
  }
  return false;
}

// Each key is judged alone: letting go of one of two held keys reads Up while GetButton stays
// true.
bool InputState::GetButtonUp(std::string_view buttonName) const {
  const std::vector<size_t>* entries = Entries(buttonName, "button");
  if (!entries) return false;
  for (size_t i : *entries) {
    const InputAxis& a = config_.axes[i];
    if (GetKeyUp(a.positiveButton) || GetKeyUp(a.altPositiveButton)) return true;
  }
  return false;
}

Touch InputState::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    Log::Error(TAG, "GetTouch(" + std::to_string(index) + ") is out of range: " + std::to_string(TouchCount()) +
                        " touches this frame");
    return Touch{};
  }
  return touches_[static_cast<size_t>(index)];
}

// Counts up to the last plugged slot, so a list index is still the joystick number: names in slots
// 0 and 2 give three strings, the middle one empty.
std::vector<std::string> InputState::GetJoystickNames() const {
  size_t count = 0;
  for (size_t i = 0; i < joystickNames_.size(); ++i) {
    if (!joystickNames_[i].empty()) count = i + 1;
  }
  return {joystickNames_.begin(), joystickNames_.begin() + static_cast<std::ptrdiff_t>(count)};
}

float InputState::GetJoystickAxis(int joystick, int axis) const {
  if (joystick < 0 || joystick >= MAX_JOYSTICKS || axis < 0 || axis >= JOYSTICK_AXES) return 0.0f;
  return joystickAxes_[static_cast<size_t>(joystick)][static_cast<size_t>(axis)];
}

void InputState::SetConfig(const InputConfig& config) {
  config_ = config;
  byName_.clear();
  for (size_t i = 0; i < config_.axes.size(); ++i) byName_[config_.axes[i].name].push_back(i);
  axisValue_.assign(config_.axes.size(), 0.0f);
  axisRaw_.assign(config_.axes.size(), 0.0f);
}

void InputState::UpdateAxes(float dt) {
  for (size_t i = 0; i < config_.axes.size(); ++i) {
    const InputAxis& a = config_.axes[i];
    float value = axisValue_[i];
    float raw = 0.0f;
    switch (a.type) {
      case InputAxisType::KeyOrMouseButton: {
        float target = 0.0f;
        if (GetKey(a.positiveButton) || GetKey(a.altPositiveButton)) target += 1.0f;
        // Keys held both ways cancel to 0, so the value then falls back by gravity as if none were
        // held.
        if (GetKey(a.negativeButton) || GetKey(a.altNegativeButton)) target -= 1.0f;
        raw = target;
        // The smoothed value is kept uninverted; inversion applies on the way out.
        value = a.invert ? -value : value;
        if (target != 0.0f) {
          // With value -0.6, target 1, sensitivity 3 and dt 1/60, snap gives 0.05 after this
          // frame; without it the value only climbs to -0.55.
          if (a.snap && value * target < 0.0f) value = 0.0f;
          value = Mathf::MoveTowards(value, target, a.sensitivity * dt);
        } else {
          value = Mathf::MoveTowards(value, 0.0f, a.gravity * dt);
        }
        break;
      }
      case InputAxisType::MouseMovement: {
        // No dt here: the delta is already the movement of one frame. 12 pixels at sensitivity 0.1
        // give 1.2, so the result can pass 1.
        float device = a.axis == 0 ? mouseDelta_.x : (a.axis == 1 ? mouseDelta_.y : mouseScroll_.y);
        raw = value = device * a.sensitivity;
        break;
      }
      case InputAxisType::JoystickAxis: {
        float device = 0.0f;
        if (a.joyNum == 0) {
          for (const auto& axes : joystickAxes_) {
            float v = axes[static_cast<size_t>(a.axis)];
            if (std::fabs(v) > std::fabs(device)) device = v;
          }
        } else {
          device = joystickAxes_[static_cast<size_t>(a.joyNum - 1)][static_cast<size_t>(a.axis)];
        }
        float size = std::fabs(device);
        if (size <= a.dead) {
          raw = value = 0.0f;
        } else {
          // Rescale so the value starts at 0 at the edge of the dead zone and still reaches 1.
          float scaled = (size - a.dead) / (1.0f - a.dead);
          raw = device;
          // With dead 0.19 and sensitivity 1, a device value of -0.595 gives (0.595 - 0.19) / 0.81
          // = 0.5, then -0.5 with its sign back. raw stays -0.595, without rescaling or
          // sensitivity.
          value = std::copysign(scaled, device) * a.sensitivity;
        }
        break;
      }
    }
    // For a key entry this restores the sign taken off before smoothing: a stored -0.4 became 0.4,
    // moved to 0.45 and is stored as -0.45.
    if (a.invert) {
      value = -value;
      raw = -raw;
    }
    axisValue_[i] = value;
    axisRaw_[i] = raw;
  }
}

}  // namespace engine
