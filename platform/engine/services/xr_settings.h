// XRSettings: the engine's XR device facility. A device is loaded by name and becomes the
// loaded device at the start of the next frame, as on a phone where the runtime starts
// between frames; it is then switched on and off with `enabled`.
// Known devices: "cardboard", "daydream", "oculus", "split", "lensvr", and "None" (or "")
// for no device. Names match without regard to case; unknown names are refused with an
// error and load nothing. On this desktop "oculus" and "daydream" are absent: asking for
// them logs that they failed to load and loads nothing (SetDeviceAvailable changes that).
// State belongs to the current engine, so each test starts clean.
#pragma once
#include <string>
#include <vector>

namespace engine {

/// How the renderer draws the cameras that target the screen.
enum class XRStereoMode {
  /// One image per camera, as without XR.
  Mono,
  /// Two eyes side by side, drawn straight onto the two halves of the screen ("split").
  SideBySide,
  /// Two eyes side by side, each composed through a barrel-distortion lens ("cardboard").
  SideBySideLens,
};

class XRSettings {
 public:
  /// Asks for the device `deviceName` ("None" or "" unloads); it loads at the next frame.
  static void LoadDeviceByName(const std::string& deviceName);
  /// Asks for the first device of the list that loads; unknown names are skipped with an error.
  static void LoadDeviceByName(const std::vector<std::string>& prioritizedDeviceNames);
  /// Name of the loaded device in lower case, empty when none (also after loading "None").
  [[nodiscard]] static std::string loadedDeviceName();
  /// True while a load asked for is waiting for the next frame.
  [[nodiscard]] static bool loadPending();

  /// Whether the loaded device renders (usually false); true is refused while no device is loaded.
  [[nodiscard]] static bool enabled();
  static void set_enabled(bool value);
  /// A device is loaded and enabled.
  [[nodiscard]] static bool isDeviceActive();

  /// Devices this build carries (usually every known one, "None" first).
  [[nodiscard]] static std::vector<std::string> supportedDevices();
  /// Limits the devices this build carries; unknown names are dropped with an error.
  static void set_supportedDevices(const std::vector<std::string>& names);
  /// Every device name the engine knows, "None" first.
  [[nodiscard]] static const std::vector<std::string>& KnownDevices();
  /// Makes a device fail (false) or succeed (true) when it loads; usually "oculus" and
  /// "daydream" fail and the others succeed.
  static void SetDeviceAvailable(const std::string& deviceName, bool available);

  /// Width of one eye's texture in pixels: half of Screen's width times the resolution scale; 0 when inactive.
  [[nodiscard]] static int eyeTextureWidth();
  /// Height of one eye's texture in pixels: Screen's height times the resolution scale; 0 when inactive.
  [[nodiscard]] static int eyeTextureHeight();
  /// Size of the eye textures relative to the screen (usually 1); values at or below 0 are refused.
  [[nodiscard]] static float eyeTextureResolutionScale();
  static void set_eyeTextureResolutionScale(float value);
  /// Part of the eye texture that is rendered, 0..1 (usually 1); clamped.
  [[nodiscard]] static float renderViewportScale();
  static void set_renderViewportScale(float value);

  /// How screen cameras are drawn now: SideBySide while "split" is loaded and enabled,
  /// SideBySideLens while "cardboard" is, else Mono (the framework's own stereo rig draws
  /// its eyes itself; the other devices have no renderer on this machine).
  [[nodiscard]] static XRStereoMode stereoMode();
  /// Distance between the two eye positions in metres (usually 0.064); negative or
  /// non-finite values are refused with a warning.
  [[nodiscard]] static float eyeSeparation();
  static void set_eyeSeparation(float metres);
};

}  // namespace engine
