// SdlInputBackend: the desktop's input as the phone's. The window's event pump queues SDL
// events here; at the start of the frame Pump feeds them to Input:
//  - keys go to Input as keys (Escape is the phone's Back key, Enter and keypad Enter are
//    Return, the Submit key); the tilt keys also tilt the simulated phone's accelerometer,
//    smoothly, and it returns to level when they are let go; a press and release between
//    two frames tilts for one frame, so even the shortest tap is felt;
//  - the mouse goes to Input as the mouse; a drag with the touch button (usually the left)
//    is also touch 0 (began, moved, ended); with the head button (usually the right) held,
//    mouse motion turns the simulated head (SimulatedHead): on the usual phone the
//    gyroscope's attitude and the compass heading; on a phone without a gyroscope
//    (SystemInfo::supportsGyroscope() false, the program's --no-gyro) the compass heading
//    and the accelerometer's pitch, as a phone upright in a headset reads them;
//  - where the game turns its view from the keys itself (SteerMode::View, asked of the mode
//    source every frame: normal mode, where a drag would turn the view on the phone), the
//    tilt keys and the left stick do not tilt: they stay keys and joystick axes, which the
//    game reads (DesktopControls::SteerStrength), and the phone eases back to level;
//  - gamepads through SDL's game-controller interface, plugged in and out at any time:
//    each takes the first free joystick slot; its axes and buttons appear as that joystick's
//    axes and buttons, the left stick tilts too, and buttons may also press keys (A: Return,
//    B: Escape).
// Positions follow Input's convention: drawable pixels, origin bottom-left, y up; the top
// row of the window is height - 1. Losing the focus lets go of every key, button and pad
// button and cancels the mouse's touch, so nothing sticks while another window has the keyboard.
#pragma once
#include <functional>
#include <memory>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_backend.h"
#include "platform/engine/input/desktop_controls.h"

union SDL_Event;

namespace engine {

/// What the tilt keys and the left stick do: tilt the phone, or only reach Input for the game's view.
enum class SteerMode { Tilt, View };

class SdlInputBackend final : public InputBackend {
 public:
  explicit SdlInputBackend(const DesktopControls& controls = {});
  /// Closes the gamepads it opened.
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  /// Keeps an event for the next Pump (events of other kinds are ignored there).
  void Queue(const SDL_Event& event);
  /// Window size in points and drawable size in pixels, for converting positions (usually 1280 x 720 both).
  void SetSurfaceSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  /// Lets go of everything held at the next Pump (the window lost the focus).
  void ReleaseAll();
  void Pump(Input& input, int64_t frameIndex, double realTimeSeconds) override;
  /// Asked at every Pump which way the keys and stick steer; without one they tilt.
  void SetSteerModeSource(std::function<SteerMode()> source);

  /// The controls in use.
  [[nodiscard]] const DesktopControls& controls() const;
  /// Tilt as a share of full tilt, -1..1: x rolls right, y tips forward (after the latest Pump).
  [[nodiscard]] Vector2 Tilt() const;
  /// The accelerometer reading the tilt (and without a gyroscope the head's pitch) gives, in g
  /// (usually (0, 0, -1): lying level, face up; without a gyroscope (0, -1, 0): upright).
  [[nodiscard]] Vector3 Acceleration() const;
  /// Head pitch (x, down positive) and yaw (y, right positive) in degrees.
  [[nodiscard]] Vector2 HeadAngles() const;
  /// Gamepads open now.
  [[nodiscard]] int GamepadCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
