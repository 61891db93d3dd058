// ScreenInfo: the screen settings the program asks of the device beyond the size and
// density that media's Screen holds — orientation, how soon the screen may sleep, full
// screen. Read the size from Screen; SetResolution here sets both at once.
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
  /// Sets Screen's size in pixels (values below 1 become 1) and the full-screen flag.
  static void SetResolution(int width, int height, bool fullScreen);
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
  /// Every value here back to its default (tests); Screen keeps its own Reset.
  static void Reset();
};

}  // namespace engine
