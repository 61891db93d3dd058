// ScreenInfo: the screen settings the program asks of the device — orientation, how soon the
// screen may sleep, full screen — and the size and density of the screen.
// Width, height and dpi keep the same defaults as media's Screen (1280x720 at 264 dpi, a
// 5.6-inch phone on its side); backends set them when the window changes.
#pragma once

namespace engine {

/// How the screen is turned.
enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// Special values of ScreenInfo::sleepTimeout.
struct SleepTimeout {
  /// The screen never dims while the program runs.
  static constexpr int NeverSleep = -1;
  /// The device's own setting decides (the usual value).
  static constexpr int SystemSetting = -2;
};

class ScreenInfo {
 public:
  /// Width in pixels (usually 1280).
  [[nodiscard]] static int width();
  /// Height in pixels (usually 720).
  [[nodiscard]] static int height();
  /// Dots per inch (usually 264).
  [[nodiscard]] static float dpi();
  /// Sets the size in pixels (values below 1 become 1) and the full-screen flag.
  static void SetResolution(int width, int height, bool fullScreen);
  /// Sets the density; values at or below 0 are refused with a warning.
  static void SetDpi(float dpi);
  /// Orientation, usually LandscapeLeft (VR is played on the side).
  [[nodiscard]] static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation value);
  /// Seconds of no input before the screen sleeps, or NeverSleep / SystemSetting (usually).
  [[nodiscard]] static int sleepTimeout();
  /// Values below -2 are refused with a warning.
  static void set_sleepTimeout(int value);
  /// Whether the program fills the screen (usually true on the phone).
  [[nodiscard]] static bool fullScreen();
  static void set_fullScreen(bool value);
  /// Every value back to its default (tests).
  static void Reset();
};

}  // namespace engine
