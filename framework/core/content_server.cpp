// ContentServer: one base URL for the run's content services.
#include "framework/core/content_server.h"

#include "framework/core/build_profile.h"
#include "framework/core/core_settings.h"
#include "framework/core/settings.h"
#include "platform/sdk/analytics/remote_config.h"

namespace Veyra {

std::string ContentServer::Base(const std::string& url, std::string& error) {
  error.clear();
  if (!sdk::remote_config::IsHttpSource(url)) {
    error = "needs an http:// or https:// URL";
    return "";
  }
  if (url.find_first_of("?#") != std::string::npos) {
    error = "takes the server's base URL, without a query or fragment";
    return "";
  }
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
      error = "must not hold blanks or control characters";
      return "";
    }
  return url.back() == '/' ? url : url + "/";
}

std::map<std::string, std::string> ContentServer::Variables(const std::string& base) {
  return {{BASE_VARIABLE, base},
          {"vy_promo_server", base + PROMO_FEED_PATH + PROMO_FEED_QUERY},
          {"vy_ads_nativeserver", base + NATIVE_PATH}};
}

void ContentServer::ApplyToProfile(BuildProfile& profile, const std::string& base) {
  profile.onlineSettings = true;
  profile.onlineSettingsURL = base + SETTINGS_PATH;
  profile.assetBundleServerURL = base + BUNDLES_PATH;
}

void ContentServer::Use(const std::string& base) {
  CoreSettings::UseContentServer(base);
  for (const auto& [name, value] : Variables(base)) Settings::commandLineSettings()[name] = value;
}

}  // namespace Veyra
