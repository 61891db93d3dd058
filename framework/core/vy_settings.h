// vySettings: the static facade of the settings for code without a reference to them;
// every member goes through VyApi::Settings().
#pragma once
#include <optional>
#include <string>

#include "framework/core/build_profile.h"

namespace VY::Settings::API {

/// Twin of Veyra::VRRuntime (same names and values).
enum class VRPlatform { None = 0, LensVR = 50, Cardboard = 100, Daydream = 110, Oculus = 120, SplitStereo = 200, SplitStereoAPI16 = 201 };
/// Twin of Veyra::DeviceType (same names and values).
enum class DeviceClass { Unknown = 0, Handheld = 1, Desktop = 2, Console = 3, TV = 4, VR = 5 };

class vySettings {
 public:
  /// The profile's targetAppstore (Unknown without a profile).
  [[nodiscard]] static Veyra::TargetAppstore targetAppstore();
  /// GetAppVersion().
  [[nodiscard]] static std::string appVersion();
  /// GetAppID().
  [[nodiscard]] static std::string appID();
  /// GetDeviceType() as a DeviceClass.
  [[nodiscard]] static DeviceClass deviceType();
  /// HasBuildFlag(flagName).
  [[nodiscard]] static bool HasBuildFlag(const std::string& flagName);
  /// GetVariable(name).
  [[nodiscard]] static std::optional<std::string> GetVariable(const std::string& name);
  /// GetVariable(name, defaultValue).
  [[nodiscard]] static std::string GetVariable(const std::string& name, const std::string& defaultValue);
};

}  // namespace VY::Settings::API
