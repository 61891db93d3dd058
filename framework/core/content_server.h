// The content server of a run (--content-server URL): one base URL for every content
// service. Below the base (always ending in "/") the paths are fixed (docs/content.md):
// the online settings document, the promotion feed and its tile images, the native-ad
// answers and the bundles. For the run it overrides the build profile's onlineSettings,
// onlineSettingsURL and assetBundleServerURL when the settings asset is loaded (before the
// online settings are read), and sets the variables "vy_content_server" (the base behind
// the promotion tiles' image prefix), "vy_promo_server" and "vy_ads_nativeserver" in the
// settings' command-line layer, above every other layer and the A/B shadow.
#pragma once
#include <map>
#include <string>

namespace Veyra {

struct BuildProfile;

struct ContentServer {
  /// Paths below the base.
  static constexpr const char* SETTINGS_PATH = "settings.xml";
  static constexpr const char* PROMO_FEED_PATH = "cp/feed.xml";
  /// The feed's query: the catalogue fills these placeholders.
  static constexpr const char* PROMO_FEED_QUERY = "?appid=@@appid@@&version=@@version@@&lang=@@lang@@&devicetype=@@devicetype@@";
  static constexpr const char* TILE_IMAGES_PATH = "cp/img/";
  static constexpr const char* NATIVE_PATH = "native/";
  static constexpr const char* BUNDLES_PATH = "bundles/";
  /// The variable holding a content server's base (the packaged settings give the maker's).
  static constexpr const char* BASE_VARIABLE = "vy_content_server";

  /// `url` as a base: an http(s) URL with no query or fragment, given a trailing "/".
  /// Empty with `error` saying why when it is not one.
  [[nodiscard]] static std::string Base(const std::string& url, std::string& error);
  /// The variables the command-line layer gets for `base`.
  [[nodiscard]] static std::map<std::string, std::string> Variables(const std::string& base);
  /// Points `profile` at `base`: online settings on, their URL and the bundles' URL below it.
  static void ApplyToProfile(BuildProfile& profile, const std::string& base);
  /// Uses `base` for the current engine's run: the profile override when the settings asset
  /// is loaded, and the command-line variables.
  static void Use(const std::string& base);
};

}  // namespace Veyra
