// Settings: layered variables, the profile's remote keys, remote configuration start-up.
#include "framework/core/settings.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "framework/core/ab_helper.h"
#include "framework/core/core_settings.h"
#include "framework/core/settings_listing.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/services/system_info.h"
#include "platform/sdk/analytics/remote_config.h"

namespace Veyra {

namespace {

// What Settings keeps for one run, held by the engine.
struct SettingsState final : engine::EngineService {
  std::map<std::string, std::string> onlineSettings{};
  std::map<std::string, std::string> commandLineSettings{};
  std::map<std::string, std::string> defaultSettings{};
  std::string nativeAdRequestServer{};
};

SettingsState& SettingsStateOf() { return engine::Engine::Current().Service<SettingsState>(); }

}  // namespace

std::map<std::string, std::string>& Settings::onlineSettings() { return SettingsStateOf().onlineSettings; }
std::map<std::string, std::string>& Settings::commandLineSettings() { return SettingsStateOf().commandLineSettings; }
std::map<std::string, std::string>& Settings::defaultSettings() { return SettingsStateOf().defaultSettings; }
std::string& Settings::nativeAdRequestServer() { return SettingsStateOf().nativeAdRequestServer; }

namespace {

// Narrows the view without copying, so the result points into the caller's text and lives no
// longer than it. Text of blanks only gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Whole-text number parse ("7", "2.9", "-2.9", "1e3"), surrounding blanks and a leading
// sign allowed; floats must be finite.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  text = Trim(text);
  // std::from_chars accepts a leading minus but no plus, so "+7" has to become "7" first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The parse must use up the text: "7px" stops at the p and fails, and so does "2.9" read as an
  // int. An int out of range, such as "3000000000", fails through `ec`.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars also reads "inf" and "nan", which would otherwise end up in cooldowns and
    // weights.
    if (!std::isfinite(v)) return false;
  }
  // Written only on success, so a failed parse leaves the caller's value untouched.
  out = v;
  return true;
}

bool ParseInt(std::string_view text, int& out) { return ParseNumber(text, out); }

// True when `name`'s effective value (A/B shadow included) came over the network: from the
// remote configuration or the online settings document, not from the build's own defaults.
bool CameFromNetwork(const Settings& s, const std::string& name) {
  auto layer = [&s](const std::string& n) {
    if (s.haveFirebaseSettings && s.firebaseKeys.count(n)) return 2;
    if (Settings::onlineSettings().count(n)) return 1;
    if (Settings::defaultSettings().count(n)) return 0;
    return -1;
  };
  const std::string& ab = ABHelper::GetABId();
  int found = ab.empty() ? -1 : layer(ab + "_" + name);
  if (found < 0) found = layer(name);
  return found > 0;
}

bool ParseFloat(std::string_view text, float& out) { return ParseNumber(text, out); }

}  // namespace

void Settings::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("ApplyToProfile", &Settings::ApplyToProfile);
}

void Settings::LoadSettings(std::function<void()> done) {
  _coreSettings = CoreSettings::Load();
  if (!_coreSettings) {
    engine::Log::Error("veyra", "CoreSettings NOT found!");
    return;
  }
  _buildProfile = _coreSettings->currentBuildProfile;
  if (!_buildProfile) {
    engine::Log::Error("veyra", "No BuildProfile is set!");
    return;
  }
  if (VyApi::firebaseReady()) {
    _remoteConfigStarted = true;
    StartCoroutine(RemoteConfigRoutine(std::move(done)));
  }
  if (defaultSettings().empty()) {
    for (const auto& v : _coreSettings->defaultSharedVariables) defaultSettings().emplace(v.name, v.value);
    for (const auto& v : _buildProfile->defaultVariables) defaultSettings()[v.name] = v.value;
  }
  ApplyToProfile();
  if (!VyApi::firebaseReady()) ApplyUserSegment();
}

engine::Routine Settings::RemoteConfigRoutine(std::function<void()> done) {
  // One end-of-frame step first, so the default variables (merged right after this routine
  // starts) can name the source when the command line did not.
  co_await engine::WaitForEndOfFrame{};
  auto& rc = sdk::remote_config::RemoteConfig::Default();
  // The source comes from the command line; a build may name one in its variables instead.
  // A value that came over the network may name only an http(s) source, never a local file.
  if (rc.Source().empty()) {
    if (auto source = GetVariable("vy_remoteconfig_source"); source && !source->empty()) {
      if (sdk::remote_config::IsHttpSource(*source) || !CameFromNetwork(*this, "vy_remoteconfig_source"))
        rc.SetSource(*source);
      else
        engine::Log::Warning("veyra", "vy_remoteconfig_source '" + ListingText(*source) +
                                          "' came from the network but is not an http(s) URL: no remote configuration is read");
    }
  }
  auto finished = std::make_shared<bool>(false);  // outlives this routine if the object goes first
  rc.FetchAndActivate([finished](bool) { *finished = true; });
  while (!*finished) co_await engine::WaitForEndOfFrame{};
  haveFirebaseSettings = true;
  for (const std::string& key : rc.GetKeys()) firebaseKeys[key] = true;
  engine::Log::Info("veyra", "========================== Firebase Remote Done");
  co_await engine::WaitForEndOfFrame{};
  ApplyUserSegment();
  if (done) done();
}

void Settings::ApplyUserSegment() { StartCoroutine(UserSegmentRoutine()); }

engine::Routine Settings::UserSegmentRoutine() {
  while (VyApi::initInProgress()) co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForEndOfFrame{};
  ABHelper::Init();
}

void Settings::ApplyToProfile() {
  Veyra::BuildProfile* bp = _buildProfile;
  if (!bp) return;
  auto decimal = [this](const char* key, float& target) {
    auto v = GetVariable(key);
    float f = 0;
    if (v && ParseFloat(*v, f)) target = f;
  };
  auto present = [this](const char* key, std::string& target) {
    if (auto v = GetVariable(key)) target = *v;
  };
  auto flag = [this](const char* key, bool& target) {
    if (auto v = GetVariable(key)) target = *v != "false";
  };
  decimal("vy_ads_cooldown", bp->adCooldownTime);
  decimal("vy_ads_startcooldown", bp->adStartCooldownTime);
  present("vy_ads_pubnative", bp->pubnativeID);
  {
    float w = 0;
    auto v = GetVariable("vy_ads_pubnativeweight");
    if (v && ParseFloat(*v, w) && std::fabs(w) < 2147483647.0f) bp->pubnativeWeight = static_cast<int>(std::trunc(w));
  }
  if (auto v = GetVariable("vy_ads_nativeserver"); v && !v->empty()) nativeAdRequestServer() = *v;
  flag("vy_ads_rwdgivescooldown", bp->rewardedGivesCooldown);
  present("vy_ads_priority", bp->adsPriority);
  present("vy_ads_applovinkey", bp->appLovinKey);
  present("vy_ads_gmg", bp->getMoreLink);
  present("vy_appleappid", bp->appleAppId);
  present("vy_ads_vungleappid", bp->vungleAppID);
  {
    int n = 0;
    auto v = GetVariable("vy_ads_vunglerewardamount");
    if (v && ParseInt(*v, n)) bp->vungleRewardAmount = n;
  }
  flag("vy_ads_vrgivescooldown", bp->vrGivesCooldown);
  flag("vy_ads_vrusecooldown", bp->vrUseCooldown);
  present("vy_vr_defaultdevice", bp->defaultVRDevice);
  present("vy_ads_vireid", bp->vireID);
  present("vy_ads_gvrid", bp->googleVRAdsID);
  present("vy_ads_omniplacement", bp->omnivirtPlacement);
  present("vy_ads_omnibillboard", bp->omnivirtBillboard);
  present("vy_ads_anzu", bp->anzuAppKey);
}

std::optional<std::string> Settings::LookUp(const std::string& name) const {
  if (haveFirebaseSettings && firebaseKeys.count(name)) return sdk::remote_config::RemoteConfig::Default().GetString(name);
  if (auto it = onlineSettings().find(name); it != onlineSettings().end()) return it->second;
  if (auto it = defaultSettings().find(name); it != defaultSettings().end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> Settings::GetVariable(const std::string& name) const {
  // The command line's choice for this run beats every layer and the A/B shadow.
  if (auto it = commandLineSettings().find(name); it != commandLineSettings().end()) return it->second;
  const std::string& ab = ABHelper::GetABId();
  if (!ab.empty()) {
    if (auto v = LookUp(ab + "_" + name)) return v;
  }
  return LookUp(name);
}

std::string Settings::GetVariable(const std::string& name, const std::string& defaultValue) const {
  auto v = GetVariable(name);
  return v && !v->empty() ? *v : defaultValue;
}

int Settings::GetVariableInt(const std::string& name, int defaultValue) const {
  auto v = GetVariable(name);
  int out = defaultValue;
  if (!v || v->empty()) return defaultValue;  // parsing the default's own text gives the default
  return ParseInt(*v, out) ? out : defaultValue;
}

float Settings::GetVariableFloat(const std::string& name, float defaultValue) const {
  auto v = GetVariable(name);
  float out = defaultValue;
  if (!v || v->empty()) return defaultValue;
  return ParseFloat(*v, out) ? out : defaultValue;
}

bool Settings::HasBuildFlag(const std::string& flagName) const {
  if (!_buildProfile) return false;
  for (const auto& f : _buildProfile->flags)
    if (f == flagName) return true;
  return false;
}

DeviceType Settings::GetDeviceType() const { return GetDeviceTypeHelper(); }

std::string Settings::GetAppVersion() const { return _coreSettings ? _coreSettings->appVersion : std::string(); }

std::string Settings::GetAppID() const { return _coreSettings ? _coreSettings->appID : std::string(); }

bool Settings::IsFirebaseEnabled() const { return VyApi::firebaseReady(); }

TargetStore Settings::GetTargetStore() const { return _buildProfile ? _buildProfile->target : TargetStore::Other; }

// The first match wins, so both TV checks override the engine's kind: a model holding "Amazon" and
// "AFT" is a TV even if the engine reports Handheld. The model match is case-sensitive.
DeviceType Settings::GetDeviceTypeHelper() {
  const std::string model = engine::SystemInfo::deviceModel();
  if (!model.empty() && model.find("Amazon") != std::string::npos &&
      (model.find("AFT") != std::string::npos || model.find("KFSLWI") != std::string::npos))
    return DeviceType::TV;
  if (UiMode::CurrentModeType() == UiModeType::Television) return DeviceType::TV;
  switch (engine::SystemInfo::deviceType()) {
    case engine::DeviceType::Handheld: return DeviceType::Handheld;
    case engine::DeviceType::Console: return DeviceType::Console;
    case engine::DeviceType::Desktop: return DeviceType::Desktop;
    default: return DeviceType::Unknown;
  }
}

// ---------------------------------------------------------------- device type, UI mode

namespace {
// Both UiMode accessors share this one static through the reference. Being local to the function,
// it is set up on first use and does not depend on the initialisation order of other statics.
UiModeType& CurrentUiMode() {
  static UiModeType mode = UiModeType::Normal;
  return mode;
}
}  // namespace

UiModeType UiMode::CurrentModeType() { return CurrentUiMode(); }
void UiMode::SetCurrentModeType(UiModeType type) { CurrentUiMode() = type; }

const char* DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Unknown: return "Unknown";
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Desktop: return "Desktop";
    case DeviceType::Console: return "Console";
    case DeviceType::TV: return "TV";
    case DeviceType::VR: return "VR";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new enumerator has no name here.
  return "";
}

}  // namespace Veyra
