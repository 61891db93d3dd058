// Screen: size and density of the surface the program draws to. Backends set it (the window
// on resize, the headless backend from its settings); cameras and UI read it. Each engine has
// its own (the current engine's is read); with no engine the usual values are read and
// changes are ignored with a warning.
#pragma once

namespace engine {

class Screen {
 public:
  /// Usual width in pixels: 1280.
  static constexpr int DEFAULT_WIDTH = 1280;
  /// Usual height in pixels: 720.
  static constexpr int DEFAULT_HEIGHT = 720;
  /// Usual density: 264 dots per inch, so 1280x720 is 123 x 69 mm, a 5.6-inch phone on its side.
  static constexpr float DEFAULT_DPI = 264.0f;

  /// Width in pixels (usually 1280).
  [[nodiscard]] static int width();
  /// Height in pixels (usually 720).
  [[nodiscard]] static int height();
  /// Dots per inch (usually 264).
  [[nodiscard]] static float dpi();
  /// Sets the size in pixels; values below 1 are raised to 1.
  static void SetResolution(int width, int height);
  /// Sets the density; values at or below 0 are refused with a warning.
  static void SetDpi(float dpi);
  /// Sleep timeout value: the screen never dims or locks while the program runs.
  static constexpr int NEVER_SLEEP = -1;
  /// Sleep timeout value: the device's own setting (the usual value).
  static constexpr int SYSTEM_SETTING = -2;
  /// How long the screen may stay idle before it sleeps: NEVER_SLEEP, SYSTEM_SETTING or seconds.
  [[nodiscard]] static int sleepTimeout();
  static void set_sleepTimeout(int value);
  /// Back to 1280x720 at 264 dpi and the system's sleep setting for the current engine (tests).
  static void Reset();
};

}  // namespace engine
