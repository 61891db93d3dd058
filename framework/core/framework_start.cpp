// StartFramework, ApplyFrameworkOptions, the boot check and the settings listing.
#include "framework/core/framework_start.h"

#include <cstdio>
#include <set>

#include "framework/ads/ads_components.h"
#include "framework/core/ab_helper.h"
#include "framework/core/core_components.h"
#include "framework/core/content_server.h"
#include "framework/core/core_settings.h"
#include "framework/core/device_type.h"
#include "framework/core/services_components.h"
#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "framework/core/vy_api.h"
#include "framework/privacy/privacy_components.h"
#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/services/system_info.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/analytics/remote_config.h"

namespace Veyra {

namespace {

// Matches anywhere in the name, ignoring case: "AdsKey" becomes "adskey", contains "key" and is
// masked. A name that also contains "weight" is shown, so "anzu_weight" stays readable.
bool IsSecretVariable(const std::string& name) {
  const std::string n = Internal::ToLower(name);
  for (const char* word : {"key", "secret", "token", "password", "anzu", "pubnative"})
    if (n.find(word) != std::string::npos && n.find("weight") == std::string::npos) return true;
  return false;
}


// Returns false so that callers can report and leave in one statement.
bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  engine::Log::Error("veyra", error);
  return false;
}

}  // namespace

bool ApplyFrameworkOptions(const FrameworkOptions& o, std::string& error) {
  error.clear();
  if (!o.coreSettingsFile.empty()) CoreSettings::UseFile(o.coreSettingsFile);
  if (!o.profile.empty()) CoreSettings::UseProfile(o.profile);
  if (!o.contentServer.empty()) ContentServer::Use(o.contentServer);
  if (!o.coreSettingsFile.empty() || !o.profile.empty()) {
    CoreSettings* cs = CoreSettings::Load();
    if (!cs) return Fail(error, CoreSettings::LoadError().empty() ? "the settings could not be read" : CoreSettings::LoadError());
    if (!o.profile.empty() && !cs->currentBuildProfile) return Fail(error, "no build profile named '" + o.profile + "'");
  }
  if (!o.remoteConfig.empty()) {
    // A file is checked now like every other file option; a URL is fetched at start-up.
    if (!sdk::remote_config::IsHttpSource(o.remoteConfig))
      if (engine::FileReadResult r = engine::ReadRegularFile(o.remoteConfig); !r.ok())
        return Fail(error, "cannot read the remote configuration: " + r.error);
    sdk::remote_config::RemoteConfig::Default().SetSource(o.remoteConfig);
  }
  if (!o.adsConfig.empty()) {
    if (engine::FileReadResult r = engine::ReadRegularFile(o.adsConfig); !r.ok())
      return Fail(error, "cannot read the ad simulation: " + r.error);
    if (!sdk::ads::MediationSdk::UseSimulationFile(o.adsConfig))
      return Fail(error, "the ad simulation '" + o.adsConfig + "' could not be used (see the log)");
  }
  if (!o.deviceKind.empty()) {
    engine::DeviceType kind = engine::DeviceType::Handheld;
    if (!engine::SystemInfo::ParseDeviceType(o.deviceKind, &kind))
      return Fail(error, "unknown device kind '" + o.deviceKind + "'");
    engine::SystemInfo::set_deviceType(kind);
    UiMode::SetCurrentModeType(o.deviceKind == "tv" ? UiModeType::Television : UiModeType::Normal);
  }
  if (o.dumpSettings) {
    VyApi::OnInitComplete().Add([](bool) {
      const std::string text = DumpSettings();
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    });
  }
  return true;
}

FrameworkStart StartFramework(const FrameworkOptions& options, std::string& error, const std::string& bootScene) {
  RegisterCoreComponents();
  RegisterServicesComponents();
  RegisterPrivacyComponents();
  RegisterAdsComponents();
  // The boot scene's start-up screen and VR viewer are made of the engine's UI and cameras.
  if (!engine::ComponentRegistry::IsRegistered("Canvas")) engine::RegisterUIComponents();
  if (!engine::ComponentRegistry::IsRegistered("Camera")) engine::RegisterMediaComponents();
  if (!ApplyFrameworkOptions(options, error)) return FrameworkStart::BadOption;
  // The framework initialises from its settings: without them every flow would wait for an
  // initialisation that never comes (a level chosen in the menu would never start).
  // (A readable asset without a current profile still starts: the start-up ends at once.)
  if (!CoreSettings::Load()) {
    const std::string& why = CoreSettings::LoadError();
    (void)Fail(error, "the settings cannot be used: " + (why.empty() ? std::string("they could not be read") : why));
    return FrameworkStart::SettingsUnusable;
  }
  if (!engine::SceneManager::LoadScene(bootScene)) {
    (void)Fail(error, "the boot scene '" + bootScene + "' is missing");
    return FrameworkStart::BootSceneMissing;
  }
  return FrameworkStart::Started;
}

bool FrameworkRootStarted(std::string& error, const std::string& bootScene) {
  error.clear();
  if (VyApi::_instance()) return true;
  if (engine::SceneManager::GetSceneByName(bootScene))
    return Fail(error, "the boot scene '" + bootScene + "' has no active object with a VyApi");
  return Fail(error, "the boot scene '" + bootScene + "' could not be loaded (see the log)");
}

std::string DumpSettings() {
  Veyra::Settings* s = VyApi::_instance() ? VyApi::_instance()->_settings : nullptr;
  std::string out = "== settings\n";
  if (!s) return out + "(no settings: the framework root has not initialised)\n";
  const BuildProfile* bp = s->BuildProfile();
  // Every text below may come from a file or the network: each is shown on one safe line.
  out += "profile: " + (bp ? ListingText(bp->name) : std::string("(none)")) + "\n";
  out += "app version: " + ListingText(s->GetAppVersion()) + "\n";
  out += "app id: " + ListingText(s->GetAppID()) + "\n";
  out += "ab group: " + (ABHelper::GetABId().empty() ? std::string("(none)") : ListingText(ABHelper::GetABId())) + "\n";

  // Every name some layer knows, then where the effective value comes from (the lookup's order).
  std::set<std::string> names;
  if (s->haveFirebaseSettings)
    for (const auto& [k, v] : s->firebaseKeys) names.insert(k);
  for (const auto& [k, v] : Veyra::Settings::commandLineSettings()) names.insert(k);
  for (const auto& [k, v] : Veyra::Settings::onlineSettings()) names.insert(k);
  for (const auto& [k, v] : Veyra::Settings::defaultSettings()) names.insert(k);
  auto layerOf = [s](const std::string& name) -> const char* {
    if (Veyra::Settings::commandLineSettings().count(name)) return "command line";
    if (s->haveFirebaseSettings && s->firebaseKeys.count(name)) return "remote";
    if (Veyra::Settings::onlineSettings().count(name)) return "online";
    if (Veyra::Settings::defaultSettings().count(name)) return "default";
    return nullptr;
  };
  const std::string& ab = ABHelper::GetABId();
  out += "variables:\n";
  for (const std::string& name : names) {
    if (!ab.empty() && name.rfind(ab + "_", 0) == 0) continue;  // shown under the name it shadows
    std::string layer;
    if (!ab.empty() && !Veyra::Settings::commandLineSettings().count(name)) {
      if (const char* l = layerOf(ab + "_" + name)) layer = "ab " + ListingText(ab) + ", " + l;
    }
    if (layer.empty()) layer = layerOf(name);
    const std::string value = s->GetVariable(name).value_or("");
    out += "  " + ListingText(name) + " = " + ListingValue(value, IsSecretVariable(name)) + "  [" + layer + "]\n";
  }
  out += "build profile:\n";
  if (bp) {
    for (const ProfileFieldText& f : DescribeProfile(*bp))
      out += "  " + f.name + " = " + ListingValue(f.value, f.secret) + "\n";
  }
  return out;
}

}  // namespace Veyra
