#include "platform/gfx/window/sdl_input_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/simulated_head.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/services/system_info.h"
#include "platform/gfx/window/sdl_keys.h"

namespace engine {
namespace {

constexpr const char* TAG = "input";

// SDL's button and axis numbers index the arrays below without translation. These checks catch a
// differing count, not a differing order.
static_assert(GAMEPAD_BUTTON_COUNT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, "GamepadButton follows SDL's button order");
static_assert(GAMEPAD_AXIS_COUNT == SDL_CONTROLLER_AXIS_MAX, "GamepadAxis follows SDL's axis order");

// SDL numbers buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int TranslateMouseButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    // Handle drops a button that gives -1, since the result is used as an index into mouseHeld.
    default: return -1;
  }
}

// The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
float StickValue(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Values inside the dead zone read 0; the rest is rescaled to reach 1.
float DeadZone(float v, float dead) {
  // With a dead zone of 0.2, 0.2 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and -1 stays -1, so
  // the value grows from 0 without a jump at the zone's edge.
  float a = std::fabs(v);
  if (a <= dead) return 0;
  return std::copysign((a - dead) / (1 - dead), v);
}

float WrapDegrees(float d) {  // -180..180
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

struct SdlInputBackend::Impl {
  struct Pad {
    // Closed by ClosePad or by the backend's destructor; Pad is copied into the vector, so it must
    // not close the controller itself.
    SDL_GameController* controller = nullptr;
    // Identifies the pad for as long as it is connected, unlike the device index, which can shift
    // when pads come and go.
    SDL_JoystickID instance = -1;
    // The joystick number Input sees. It is stored because positions in `pads` move when an
    // earlier pad is erased.
    int slot = 0;
    std::array<bool, GAMEPAD_BUTTON_COUNT> held{};
    // Left stick before the dead zone, with y positive downward as SDL reports it.
    Vector2 stick;
  };

  DesktopControls controls;
  // SDL counts subsystem starts, so the destructor may only quit what the constructor managed to
  // start.
  bool controllersInitialised = false;
  std::vector<SDL_Event> queue;
  // Mouse events arrive in window units while Input gets drawable pixels; the two differ on
  // high-density displays.
  int windowWidth = Screen::DEFAULT_WIDTH, windowHeight = Screen::DEFAULT_HEIGHT;
  int drawableWidth = Screen::DEFAULT_WIDTH, drawableHeight = Screen::DEFAULT_HEIGHT;
  bool releaseRequested = false;
  bool started = false;
  double lastTime = 0;

  std::array<uint8_t, KEY_CODE_COUNT> holders{};  // keyboard and pad buttons pressing each key
  std::array<bool, KEY_CODE_COUNT> pressedThisPump{};  // a tap shorter than a frame still steers for one
  std::array<bool, KEY_CODE_COUNT> keyboardHeld{};
  std::array<bool, MOUSE_BUTTON_COUNT> mouseHeld{};
  bool touching = false;
  Vector2 pointer;
  std::function<SteerMode()> steerModeSource;
  float pitch = 0, yaw = 0;
  Vector2 keyTilt, tilt;
  SimulatedHead head;
  Vector3 acceleration{0, 0, -1};
  std::vector<Pad> pads;

  // SDL counts y down from the top, the result counts up from the bottom. With an 800 x 600 window
  // and a 1600 x 1200 drawable, (10, 0) becomes (20, 1199).
  Vector2 ToScreen(int x, int y) const {
    float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight - 1) - static_cast<float>(y) * sy};
  }

  void Press(Input& input, KeyCode code) {
    if (code == KeyCode::None) return;
    if (holders[static_cast<int>(code)]++ == 0) {
      input.FeedKey(code, true);
      pressedThisPump[static_cast<int>(code)] = true;
    }
  }
  void Release(Input& input, KeyCode code) {
    if (code == KeyCode::None) return;
    uint8_t& h = holders[static_cast<int>(code)];
    if (h == 0) return;
    if (--h == 0) input.FeedKey(code, false);
  }
  [[nodiscard]] bool AnyHeld(const std::vector<KeyCode>& keys) const {
    for (KeyCode k : keys)
      if (holders[static_cast<int>(k)] > 0 || pressedThisPump[static_cast<int>(k)]) return true;
    return false;
  }

  // The pointer is good only until `pads` grows or shrinks.
  Pad* FindPad(SDL_JoystickID instance) {
    for (Pad& p : pads)
      if (p.instance == instance) return &p;
    return nullptr;
  }

  void PadButton(Input& input, Pad& pad, int button, bool down) {
    // Skips buttons SDL numbers past the d-pad, such as paddles, and repeated states, which would
    // upset the key counts.
    if (button < 0 || button >= GAMEPAD_BUTTON_COUNT || pad.held[button] == down) return;
    pad.held[button] = down;
    // A button can act as a joystick button and as a key at once; -1 and KeyCode::None switch off
    // one or the other.
    int joystickButton = controls.gamepad.buttons[button];
    if (joystickButton >= 0) input.FeedJoystickButton(pad.slot, joystickButton, down);
    KeyCode key = controls.gamepad.keys[button];
    if (down) Press(input, key);
    else Release(input, key);
  }

  void ReleasePad(Input& input, Pad& pad) {
    for (int b = 0; b < GAMEPAD_BUTTON_COUNT; ++b) PadButton(input, pad, b, false);
  }

  void OpenPad(Input& input, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (FindPad(instance)) return;  // already open (SDL announces pads present at start-up too)
    // Takes the lowest free slot: with pads in slots 0 and 2, a new one gets 1, and the others
    // keep their numbers.
    int slot = 0;
    while (slot < MAX_JOYSTICKS && std::any_of(pads.begin(), pads.end(), [slot](const Pad& p) { return p.slot == slot; })) ++slot;
    if (slot == MAX_JOYSTICKS) {
      Log::Warning(TAG, "a gamepad was plugged in, but all " + std::to_string(MAX_JOYSTICKS) + " joystick slots are taken");
      return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
      Log::Warning(TAG, std::string("a gamepad could not be opened: ") + SDL_GetError());
      return;
    }
    Pad pad;
    pad.controller = controller;
    pad.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    pad.slot = slot;
    const char* name = SDL_GameControllerName(controller);
    std::string padName = name && *name ? name : "Gamepad";
    pads.push_back(pad);
    input.SetJoystickName(slot, padName);
    Log::Info(TAG, "gamepad connected: " + padName + " (joystick " + std::to_string(slot + 1) + ")");
  }

  void ClosePad(Input& input, SDL_JoystickID instance) {
    Pad* pad = FindPad(instance);
    if (!pad) return;
    // Must come before the erase, as the pad's `held` flags are the record of which key presses to
    // take back.
    ReleasePad(input, *pad);
    input.SetJoystickName(pad->slot, "");
    Log::Info(TAG, "gamepad disconnected (joystick " + std::to_string(pad->slot + 1) + ")");
    SDL_GameControllerClose(pad->controller);
    // Comes last because erasing invalidates `pad`; the subtraction turns the pointer into an
    // index.
    pads.erase(pads.begin() + (pad - pads.data()));
  }

  void PadAxis(Input& input, Pad& pad, int axis, int16_t raw) {
    if (axis < 0 || axis >= GAMEPAD_AXIS_COUNT) return;
    // Triggers rest at 0 and have no negative side, so they are clamped to 0..1.
    bool trigger = axis == static_cast<int>(GamepadAxis::LeftTrigger) || axis == static_cast<int>(GamepadAxis::RightTrigger);
    float value = trigger ? std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f) : StickValue(raw);
    int joystickAxis = controls.gamepad.axes[axis];
    if (joystickAxis >= 0) input.SetJoystickAxis(pad.slot, joystickAxis, value);
    // Kept apart from the joystick mapping, so the stick still steers when its axis is mapped to
    // -1.
    if (axis == static_cast<int>(GamepadAxis::LeftX)) pad.stick.x = value;
    if (axis == static_cast<int>(GamepadAxis::LeftY)) pad.stick.y = value;
  }

  void ReleaseEverything(Input& input) {
    for (Pad& p : pads) ReleasePad(input, p);
    for (int k = 0; k < KEY_CODE_COUNT; ++k) {
      if (holders[k] > 0) input.FeedKey(static_cast<KeyCode>(k), false);
      holders[k] = 0;
      keyboardHeld[k] = false;
      pressedThisPump[k] = false;
    }
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
      if (mouseHeld[b]) input.FeedMouseButton(b, false);
      mouseHeld[b] = false;
    }
    if (touching) input.FeedTouch(0, TouchPhase::Canceled, pointer);
    touching = false;
  }

  void Handle(Input& input, const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode code = TranslateSdlKey(e.key.keysym.sym);
        if (code == KeyCode::None) return;
        bool& held = keyboardHeld[static_cast<int>(code)];
        bool down = e.type == SDL_KEYDOWN;
        // Repeats of a held key change nothing; a key still down after the focus came back presses again.
        if (held == down) return;
        held = down;
        if (down) Press(input, code);
        else Release(input, code);
        return;
      }
      case SDL_MOUSEMOTION: {
        pointer = ToScreen(e.motion.x, e.motion.y);
        input.FeedMouseMove(pointer);
        if (touching) input.FeedTouch(0, TouchPhase::Moved, pointer);
        if (mouseHeld[controls.head.button]) {
          float dpp = controls.head.degreesPerPixel;
          yaw = WrapDegrees(yaw + static_cast<float>(e.motion.xrel) * dpp);
          float dy = static_cast<float>(e.motion.yrel) * dpp * (controls.head.invertY ? -1.0f : 1.0f);
          pitch = std::clamp(pitch + dy, -controls.head.maxPitch, controls.head.maxPitch);
        }
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = TranslateMouseButton(e.button.button);
        if (button < 0) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (mouseHeld[button] == down) return;
        pointer = ToScreen(e.button.x, e.button.y);
        input.FeedMouseMove(pointer);
        mouseHeld[button] = down;
        input.FeedMouseButton(button, down);
        if (button == controls.touchButton) {
          if (down && !touching) input.FeedTouch(0, TouchPhase::Began, pointer);
          if (!down && touching) input.FeedTouch(0, TouchPhase::Ended, pointer);
          touching = down;
        }
        return;
      }
      case SDL_MOUSEWHEEL: {
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.FeedMouseScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
        return;
      }
      case SDL_CONTROLLERDEVICEADDED: OpenPad(input, e.cdevice.which); return;
      case SDL_CONTROLLERDEVICEREMOVED: ClosePad(input, e.cdevice.which); return;
      case SDL_CONTROLLERAXISMOTION:
        if (Pad* p = FindPad(e.caxis.which)) PadAxis(input, *p, e.caxis.axis, e.caxis.value);
        return;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (Pad* p = FindPad(e.cbutton.which)) PadButton(input, *p, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
      default: return;
    }
  }

  void UpdateSensors(Input& input, double dt) {
    const TiltControls& t = controls.tilt;
    Vector2 keys{(AnyHeld(t.right) ? 1.0f : 0.0f) - (AnyHeld(t.left) ? 1.0f : 0.0f),
                 (AnyHeld(t.forward) ? 1.0f : 0.0f) - (AnyHeld(t.back) ? 1.0f : 0.0f)};
    Vector2 stick;
    float dead = controls.gamepad.deadZone;
    for (const Pad& p : pads) stick = stick + Vector2{DeadZone(p.stick.x, dead), -DeadZone(p.stick.y, dead)};
    pressedThisPump.fill(false);
    // The game turns its view from the keys and the stick itself: the phone eases back to level.
    if (steerModeSource && steerModeSource() == SteerMode::View) keys = stick = Vector2{};
    float step = static_cast<float>(t.speed * dt);
    keyTilt = {Mathf::MoveTowards(keyTilt.x, keys.x, step), Mathf::MoveTowards(keyTilt.y, keys.y, step)};
    tilt = {std::clamp(keyTilt.x + stick.x, -1.0f, 1.0f), std::clamp(keyTilt.y + stick.y, -1.0f, 1.0f)};

    // The phone's sensors follow the head and the tilt; only changes are fed, so a timeline's
    // readings stay while the desktop leaves the phone alone.
    SimulatedHead::Pose pose{pitch, yaw, tilt.x * t.maxDegrees, tilt.y * t.maxDegrees};
    head.Feed(input, pose, dt);
    acceleration = SimulatedHead::Acceleration(pose, head.HasGyroscope());
  }
};

SdlInputBackend::SdlInputBackend(const DesktopControls& controls) : impl_(std::make_unique<Impl>()) {
  impl_->controls = controls;
  // A failure here costs only gamepad support; keyboard and mouse go on working.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    impl_->controllersInitialised = true;
  } else {
    Log::Warning(TAG, std::string("no gamepad support: ") + SDL_GetError());
  }
}

SdlInputBackend::~SdlInputBackend() {
  // The controllers must be closed before their subsystem is shut down.
  for (auto& p : impl_->pads) SDL_GameControllerClose(p.controller);
  impl_->pads.clear();
  if (impl_->controllersInitialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputBackend::Queue(const SDL_Event& event) { impl_->queue.push_back(event); }

void SdlInputBackend::SetSurfaceSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // A minimum of 1 keeps the divisions in ToScreen valid and the last pixel index from going
  // negative, even if a size of 0 is passed.
  impl_->windowWidth = std::max(1, windowWidth);
  impl_->windowHeight = std::max(1, windowHeight);
  impl_->drawableWidth = std::max(1, drawableWidth);
  impl_->drawableHeight = std::max(1, drawableHeight);
}

// Only sets a flag, since the releases need an Input; the next Pump carries them out before its
// first event.
void SdlInputBackend::ReleaseAll() { impl_->releaseRequested = true; }

void SdlInputBackend::Pump(Input& input, int64_t /*frameIndex*/, double realTimeSeconds) {
  Impl& m = *impl_;
  if (!m.started) {
    // The desktop stands in for the simulated phone: with a gyroscope unless told otherwise,
    // at rest as the input system made it (so a timeline's first readings are not replaced).
    m.head.SetHasGyroscope(SystemInfo::supportsGyroscope());
    m.head.AssumeFedAtRest();
    m.started = true;
    m.lastTime = realTimeSeconds;
  }
  double dt = std::clamp(realTimeSeconds - m.lastTime, 0.0, 0.25);
  m.lastTime = realTimeSeconds;
  std::vector<SDL_Event> events;
  events.swap(m.queue);
  for (const SDL_Event& e : events) {
    // Events after a focus loss in the same batch still count; the release goes first.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m.releaseRequested = true;
    if (m.releaseRequested) {
      m.ReleaseEverything(input);
      m.releaseRequested = false;
    }
    m.Handle(input, e);
  }
  if (m.releaseRequested) {
    m.ReleaseEverything(input);
    m.releaseRequested = false;
  }
  m.UpdateSensors(input, dt);
}

void SdlInputBackend::SetSteerModeSource(std::function<SteerMode()> source) { impl_->steerModeSource = std::move(source); }

const DesktopControls& SdlInputBackend::controls() const { return impl_->controls; }
Vector2 SdlInputBackend::Tilt() const { return impl_->tilt; }
Vector3 SdlInputBackend::Acceleration() const { return impl_->acceleration; }
Vector2 SdlInputBackend::HeadAngles() const { return {impl_->pitch, impl_->yaw}; }
int SdlInputBackend::GamepadCount() const { return static_cast<int>(impl_->pads.size()); }

}  // namespace engine
