// vySettings: forwards to VyApi::Settings().
#include "framework/core/vy_settings.h"

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"

namespace VY::Settings::API {

// Forwards each query to the root's settings and gives a neutral answer when there are none:
// Unknown, an empty string, false, no value or the caller's default. Since VyApi::Settings() may
// initialise the framework, the first query can be a costly one.
Veyra::TargetAppstore vySettings::targetAppstore() {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s && s->BuildProfile() ? s->BuildProfile()->targetAppstore : Veyra::TargetAppstore::Unknown;
}

std::string vySettings::appVersion() {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s ? s->GetAppVersion() : std::string();
}

std::string vySettings::appID() {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s ? s->GetAppID() : std::string();
}

DeviceClass vySettings::deviceType() {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  // The cast relies on both enums keeping equal numbers, such as 4 for TV. Without settings, the
  // static helper still supplies a device type.
  return static_cast<DeviceClass>(s ? s->GetDeviceType() : Veyra::Settings::GetDeviceTypeHelper());
}

bool vySettings::HasBuildFlag(const std::string& flagName) {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s && s->HasBuildFlag(flagName);
}

std::optional<std::string> vySettings::GetVariable(const std::string& name) {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s ? s->GetVariable(name) : std::nullopt;
}

std::string vySettings::GetVariable(const std::string& name, const std::string& defaultValue) {
  Veyra::Settings* s = Veyra::VyApi::Settings();
  return s ? s->GetVariable(name, defaultValue) : defaultValue;
}

}  // namespace VY::Settings::API
