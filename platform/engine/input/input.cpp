#include "platform/engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {

// Each engine's slot for the instance its facade reads; the two point at each other so that
// whichever goes first unhooks the other.
struct CurrentInput final : EngineSystem {
  ~CurrentInput() override { Set(nullptr); }
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  // Unhooks the old instance, then takes the new one away from any other slot that held it, so an
  // instance is current in at most one engine. Both back pointers are cleared before the new pair
  // is linked.
  void Set(Input* next) {
    if (input) input->currentIn_ = nullptr;
    if (next && next->currentIn_) next->currentIn_->input = nullptr;
    input = next;
    if (input) input->currentIn_ = this;
  }
  Input* input = nullptr;
};

namespace {

constexpr const char* TAG = "input";

// Looks the slot up without creating it, so a mere query adds no system to the engine.
CurrentInput* FindSlot() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSystem<CurrentInput>() : nullptr;
}

// The facade's stand-in when no instance is set: every query reads neutral values.
const InputState& NeutralState() {
  static const InputState state;
  return state;
}

// What is changed through the facade with no instance (a sensor switched on) is forgotten
// at once, so it cannot show in a later engine.
InputState& Scratch() {
  static InputState state;
  state = InputState{};
  return state;
}

// Logs once per process, since queries may come many times a frame.
void ReportNoInstance() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  Log::Error(TAG, "Input is read before the engine set an input instance; reading neutral values");
}

}  // namespace

Input::Input() = default;

// Clears the slot that points here; without this, the facade would go on reading a destroyed
// instance.
Input::~Input() {
  if (currentIn_) currentIn_->Set(nullptr);
}

void Input::SetCurrent(Input* input) {
  if (CurrentInput* slot = FindSlot()) {
    slot->Set(input);
  } else if (input) {
    // The slot is created only when there is an instance to put in it; clearing without a slot has
    // nothing to do.
    Engine* e = Engine::CurrentOrNull();
    if (e) {
      e->System<CurrentInput>().Set(input);
    } else {
      Log::Warning(TAG, "Input::SetCurrent without an engine is ignored");
    }
  }
}

Input* Input::Current() {
  CurrentInput* slot = FindSlot();
  return slot ? slot->input : nullptr;
}

const InputState& Input::Read() {
  if (Input* current = Current()) return current->state_;
  ReportNoInstance();
  return NeutralState();
}

// Without an instance the caller gets the shared scratch state, which the next such call resets,
// so a reference to it should not be kept.
InputState& Input::Write() {
  if (Input* current = Current()) return current->state_;
  ReportNoInstance();
  return Scratch();
}

void Input::SetConfig(const InputConfig& config) { state_.SetConfig(config); }

// Loads into a local first, so a file that fails to load leaves the present configuration in
// force.
bool Input::LoadConfig(const std::string& path) {
  InputConfig config;
  if (!InputConfig::LoadFromFile(path, config)) return false;
  SetConfig(config);
  return true;
}

void Input::FeedKey(KeyCode key, bool down) {
  int value = static_cast<int>(key);
  if (value <= 0 || value >= KEY_CODE_COUNT) {
    Log::Warning(TAG, "FeedKey: key code " + std::to_string(value) + " is out of range; ignored");
    return;
  }
  if (IsAnyJoystickButton(key)) {
    // An any-joystick button is fed as the same button of joystick 0, because ApplyKey derives the
    // any-joystick codes from the single joysticks and counts their holders.
    key = JoystickButtonKey(0, value - static_cast<int>(KeyCode::JoystickButton0));
  }
  pendingKeys_.emplace_back(key, down);
}

void Input::FeedMouseButton(int button, bool down) {
  KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) {
    Log::Warning(TAG, "FeedMouseButton: button " + std::to_string(button) + " is out of range; ignored");
    return;
  }
  pendingKeys_.emplace_back(key, down);
}

// Moves within a frame add up: from (10, 0), events at (15, 0) and (18, 0) leave a delta of (8, 0)
// and the position (18, 0).
void Input::FeedMouseMove(Vector2 position) {
  pendingMouseDelta_ += position - pendingMousePosition_;
  pendingMousePosition_ = position;
}

// Adds movement without touching the position.
void Input::FeedMouseDelta(Vector2 delta) { pendingMouseDelta_ += delta; }

void Input::FeedMouseScroll(Vector2 delta) { pendingScroll_ += delta; }

// Events are queued in order and checked against the known touches only when LatchTouches runs.
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
  pendingTouches_.push_back({fingerId, phase, position});
}

void Input::SetAcceleration(Vector3 acceleration) { pendingSensors_.acceleration = acceleration; }

void Input::SetCompassHeading(float magneticHeading, float trueHeading) {
  pendingSensors_.magneticHeading = magneticHeading;
  pendingSensors_.trueHeading = trueHeading;
}

void Input::SetGyroPresent(bool present) { pendingSensors_.gyroPresent = present; }
void Input::SetGyroAttitude(Quaternion attitude) { pendingSensors_.attitude = attitude; }
void Input::SetGyroRotationRate(Vector3 rate) { pendingSensors_.rotationRate = rate; }
void Input::SetGyroGravity(Vector3 gravity) { pendingSensors_.gravity = gravity; }
void Input::SetGyroUserAcceleration(Vector3 acceleration) { pendingSensors_.userAcceleration = acceleration; }

void Input::SetJoystickName(int joystick, std::string name) {
  if (joystick < 0 || joystick >= MAX_JOYSTICKS) {
    Log::Warning(TAG, "SetJoystickName: joystick " + std::to_string(joystick) + " is out of range; ignored");
    return;
  }
  if (name.empty()) {
    // Unplugging lets go of everything the joystick held.
    pendingJoystickAxes_[static_cast<size_t>(joystick)].fill(0.0f);
    // Releases are queued for all buttons, held or not; ApplyKey drops those for buttons that were
    // up.
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b) pendingKeys_.emplace_back(JoystickButtonKey(joystick, b), false);
  }
  pendingJoystickNames_[static_cast<size_t>(joystick)] = std::move(name);
}

void Input::SetJoystickAxis(int joystick, int axis, float value) {
  // The finite check matters because clamping would let NaN through to the axes.
  if (joystick < 0 || joystick >= MAX_JOYSTICKS || axis < 0 || axis >= JOYSTICK_AXES || !std::isfinite(value)) {
    Log::Warning(TAG, "SetJoystickAxis: joystick " + std::to_string(joystick) + " axis " + std::to_string(axis) +
                          " is out of range; ignored");
    return;
  }
  pendingJoystickAxes_[static_cast<size_t>(joystick)][static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::FeedJoystickButton(int joystick, int button, bool down) {
  KeyCode key = JoystickButtonKey(joystick, button);
  if (key == KeyCode::None) {
    Log::Warning(TAG, "FeedJoystickButton: joystick " + std::to_string(joystick) + " button " +
                          std::to_string(button) + " is out of range; ignored");
    return;
  }
  pendingKeys_.emplace_back(key, down);
}

bool Input::ApplyKey(KeyCode key, bool down) {
  uint8_t& flags = state_.keys_[static_cast<size_t>(key)];
  bool held = flags & InputState::HELD;
  if (down == held) return false;  // key repeat, or a release of a key that was never down
  if (down) {
    flags = static_cast<uint8_t>((flags | InputState::HELD | InputState::WENT_DOWN));
    ++state_.heldCount_;
    state_.anyKeyDown_ = true;
  } else {
    flags = static_cast<uint8_t>((flags & ~InputState::HELD) | InputState::WENT_UP);
    --state_.heldCount_;
  }
  if (IsJoystickButton(key)) {
    // The any-joystick code is held while at least one joystick holds that button.
    int button = (static_cast<int>(key) - static_cast<int>(KeyCode::Joystick1Button0)) % JOYSTICK_BUTTONS;
    int& holders = anyJoystickHolders_[static_cast<size_t>(button)];
    uint8_t& any = state_.keys_[static_cast<size_t>(AnyJoystickButtonKey(button))];
    if (down && holders++ == 0) any = static_cast<uint8_t>(any | InputState::HELD | InputState::WENT_DOWN);
    if (!down && --holders == 0) any = static_cast<uint8_t>((any & ~InputState::HELD) | InputState::WENT_UP);
  }
  return true;
}

// Turns queued touch events into this frame's touches. If Began, Moved and Ended arrive together,
// the first frame shows Began, the second shows Ended with the move counted in its delta, and the
// third drops the touch.
void Input::LatchTouches() {
  std::vector<Touch>& touches = state_.touches_;
  // Finished touches were visible for the previous frame and go now, before new events, so a
  // finger id can begin again.
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2{};
  }
  // A finger whose Began or Ended was applied this frame takes its later events next frame,
  // so every phase is seen for one frame.
  std::vector<int> settled;
  std::vector<TouchEvent> later;
  auto find = [&](int id) {
    return std::find_if(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
  };
  for (const TouchEvent& e : pendingTouches_) {
    // Once one event of a finger is put off, its later ones are too, which keeps their order.
    if (std::find(settled.begin(), settled.end(), e.fingerId) != settled.end()) {
      later.push_back(e);
      continue;
    }
    auto it = find(e.fingerId);
    if (it == touches.end()) {
      if (e.phase == TouchPhase::Began) {
        touches.push_back(Touch{e.fingerId, e.position, Vector2{}, TouchPhase::Began});
        // Holds back the finger's next events so that Began stays visible until the next frame.
        settled.push_back(e.fingerId);
      } else {
        Log::Warning(TAG, "Touch " + std::to_string(e.fingerId) + " " + TouchPhaseName(e.phase) +
                              " without having begun; ignored");
      }
      continue;
    }
    switch (e.phase) {
      case TouchPhase::Began:
      case TouchPhase::Moved:
        // Deltas add up over the frame's events. A Began for a finger already down is handled as a
        // move and does not restart the touch.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // An event that reports the same position leaves the touch stationary.
        if (it->deltaPosition != Vector2{}) it->phase = TouchPhase::Moved;
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        it->phase = e.phase;
        settled.push_back(e.fingerId);
        break;
    }
  }
  // The events put off come first in the queue, ahead of those fed before the next frame.
  pendingTouches_ = std::move(later);
}

void Input::BeginFrame(double unscaledDeltaTime) {
  for (uint8_t& flags : state_.keys_) flags &= InputState::HELD;
  state_.anyKeyDown_ = false;
  // A key that changed this frame takes its later changes in the next ones, so a press and
  // release between two frames is held for one frame and lets go in the next, never lost.
  std::array<bool, KEY_CODE_COUNT> changed{};
  laterKeys_.clear();
  for (const auto& [key, down] : pendingKeys_) {
    const auto i = static_cast<size_t>(key);
    if (changed[i]) {
      laterKeys_.emplace_back(key, down);
      continue;
    }
    if (ApplyKey(key, down)) changed[i] = true;
  }
  pendingKeys_.swap(laterKeys_);

  LatchTouches();

  state_.mousePosition_ = pendingMousePosition_;
  state_.mouseDelta_ = pendingMouseDelta_;
  state_.mouseScroll_ = pendingScroll_;
  pendingMouseDelta_ = Vector2{};
  pendingScroll_ = Vector2{};

  const SensorValues& s = pendingSensors_;
  state_.acceleration_ = s.acceleration;
  state_.compass_.magneticHeading_ = s.magneticHeading;
  state_.compass_.trueHeading_ = s.trueHeading;
  state_.gyro_.present_ = s.gyroPresent;
  if (!s.gyroPresent) state_.gyro_.enabled_ = false;
  state_.gyro_.attitude_ = s.attitude;
  state_.gyro_.rotationRate_ = s.rotationRate;
  state_.gyro_.gravity_ = s.gravity;
  state_.gyro_.userAcceleration_ = s.userAcceleration;

  state_.joystickNames_ = pendingJoystickNames_;
  state_.joystickAxes_ = pendingJoystickAxes_;

  float dt = unscaledDeltaTime > 0 && std::isfinite(unscaledDeltaTime) ? static_cast<float>(unscaledDeltaTime) : 0.0f;
  state_.UpdateAxes(dt);
}

}  // namespace engine
