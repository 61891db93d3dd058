// Settings: answers every configuration question — variables in four layers (remote
// configuration, online settings document, the build profile's defaults, the shared
// defaults) with an A/B-group shadow, build flags, device type, app version and id.
// Lives on the "[settings]" child of the framework root; reached through VyApi::Settings().
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/core/build_profile.h"
#include "framework/core/device_type.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace Veyra {

struct CoreSettings;

class Settings : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Settings)

  /// Remote configuration has been fetched (successfully or not) in this process.
  bool haveFirebaseSettings = false;
  /// Keys the remote-configuration client knows after the fetch.
  std::map<std::string, bool> firebaseKeys;
  /// Variables of the online settings document (process-wide, only added to).
  static std::map<std::string, std::string>& onlineSettings();
  /// Variables the command line set for the run (--content-server): above every other layer
  /// and the A/B shadow.
  static std::map<std::string, std::string>& commandLineSettings();
  /// Merged default variables (process-wide, filled once).
  static std::map<std::string, std::string>& defaultSettings();
  /// Request server of the native-ad SDK, set from "vy_ads_nativeserver"; usually empty.
  static std::string& nativeAdRequestServer();

  /// Loads the asset and profile, merges defaults, applies the remote keys and starts remote
  /// configuration; `done` runs once the remote configuration is fetched (only then).
  void LoadSettings(std::function<void()> done);
  /// Copies the remote keys of the key table into the profile's fields.
  void ApplyToProfile();
  /// Layered lookup with the A/B shadow; nullopt when no layer has the name.
  [[nodiscard]] std::optional<std::string> GetVariable(const std::string& name) const;
  /// The variable, or `defaultValue` when it is missing or empty.
  [[nodiscard]] std::string GetVariable(const std::string& name, const std::string& defaultValue) const;
  /// The variable as an integer; `defaultValue` when missing, empty or not an integer.
  [[nodiscard]] int GetVariableInt(const std::string& name, int defaultValue) const;
  /// The variable as a decimal number; `defaultValue` when missing, empty or not a number.
  [[nodiscard]] float GetVariableFloat(const std::string& name, float defaultValue) const;
  /// True when the profile's flags hold `flagName` exactly; false without a profile.
  [[nodiscard]] bool HasBuildFlag(const std::string& flagName) const;
  /// The device type, evaluated afresh (GetDeviceTypeHelper).
  [[nodiscard]] DeviceType GetDeviceType() const;
  /// The asset's app version, or "" when not loaded.
  [[nodiscard]] std::string GetAppVersion() const;
  /// The asset's app id, or "" when not loaded.
  [[nodiscard]] std::string GetAppID() const;
  /// Always "".
  [[nodiscard]] std::string GetReferrer() const { return {}; }
  /// VyApi::firebaseReady().
  [[nodiscard]] bool IsFirebaseEnabled() const;
  /// The profile's target, or Other without a profile.
  [[nodiscard]] TargetStore GetTargetStore() const;
  /// Starts the user-segment routine (the A/B group is chosen once start-up has settled).
  void ApplyUserSegment();
  /// True once LoadSettings started the remote configuration fetch (its end then runs `done`).
  [[nodiscard]] bool StartedRemoteConfig() const { return _remoteConfigStarted; }
  /// The loaded asset, or null.
  [[nodiscard]] Veyra::CoreSettings* CoreSettings() const { return _coreSettings; }
  /// The current build profile, or null.
  [[nodiscard]] Veyra::BuildProfile* BuildProfile() const { return _buildProfile; }

  /// Device type from the device model, the UI mode and the engine's device kind; never VR.
  [[nodiscard]] static DeviceType GetDeviceTypeHelper();

  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine RemoteConfigRoutine(std::function<void()> done);
  engine::Routine UserSegmentRoutine();
  [[nodiscard]] std::optional<std::string> LookUp(const std::string& name) const;

  Veyra::CoreSettings* _coreSettings = nullptr;
  Veyra::BuildProfile* _buildProfile = nullptr;
  bool _remoteConfigStarted = false;
};

}  // namespace Veyra
