// ApplicationModel: carries the destination across the VR and normal transit scenes and
// answers whether VR is on. Kept per run by the engine; each switch overwrites it.
#pragma once
#include <string>

class ApplicationModel {
 public:
  /// Scene to open after the transit scene (empty at start).
  static std::string& nextScene();
  /// Open `nextScene()` through an experience ad (false at start).
  static bool& showExperienceAd();

  /// The framework VR system's answer; false without the framework.
  [[nodiscard]] static bool vrEnabled();
  /// Remembers the destination and loads the transit scene "SwitchToVR".
  static void SwitchToVR(const std::string& next, bool showXPAd = true);
  /// Remembers the destination and loads the transit scene "SwitchToNormal".
  static void SwitchToNormal(const std::string& next, bool showXPAd = false);
};
