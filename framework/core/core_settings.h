// CoreSettings: the app's configuration asset "Settings/CoreSettings" (a packaged JSON
// resource, format in docs/settings.md): app version and id, the shared default variables
// and the build profiles, one of which is the current one.
// The asset is loaded once per process and shared, like any loaded resource: the build
// profile it holds is the one every reader sees. The command line may name another file
// (--core-settings) or another profile of the list (--profile).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/build_profile.h"

namespace Veyra {

struct CoreSettings {
  /// Resource path of the asset.
  static constexpr const char* RESOURCE_PATH = "Settings/CoreSettings";

  /// The profile of this build (one of `buildProfiles`); null when none is set.
  BuildProfile* currentBuildProfile = nullptr;
  /// App version reported by GetAppVersion ("1.0").
  std::string appVersion;
  /// App identifier (store package id) reported by GetAppID.
  std::string appID;
  /// Default variables shared by all profiles.
  std::vector<DefaultLocalVariable> defaultSharedVariables;
  /// Every build profile of the asset, in file order.
  std::vector<std::unique_ptr<BuildProfile>> buildProfiles;

  /// The process-wide asset, loaded on first use; null (logged) when missing or malformed.
  [[nodiscard]] static CoreSettings* Load();
  /// Parses asset text; null with the reasons logged (naming `origin`) when it is not usable
  /// (not JSON, nested deeper than 128 levels, not an object). Unknown keys and values of the
  /// wrong type are warnings: the field keeps its default.
  [[nodiscard]] static std::unique_ptr<CoreSettings> Parse(const std::string& text, const std::string& origin,
                                                           const std::string& profileOverride = {});
  /// Why the last Load gave no asset ("cannot read the settings file: 'x' is a folder, ..."); empty otherwise.
  [[nodiscard]] static const std::string& LoadError();
  /// Reads the asset from `path` (a regular file of at most 16 MiB outside the assets) instead of the packaged resource.
  static void UseFile(const std::string& path);
  /// Makes the profile named `name` (ignoring case) the current one instead of the asset's choice.
  static void UseProfile(const std::string& name);
  /// Points the current profile at a content server's base (ContentServer) whenever the
  /// asset is loaded from now on; empty: no override.
  static void UseContentServer(const std::string& base);
  /// Forgets the loaded asset and the file and profile choices (tests, repeated runs).
  static void Reset();

  /// The profile named `name` (ignoring case), or null.
  [[nodiscard]] BuildProfile* FindProfile(const std::string& name) const;
};

/// One build-profile field as text, for listings: its name and value (lists joined by ";").
struct ProfileFieldText {
  std::string name;   ///< field name ("adCooldownTime")
  std::string value;  ///< value as text ("90")
  bool secret;        ///< an SDK key, API key or password, to be shown masked
};

/// Every field of `profile` in declaration order, as text.
[[nodiscard]] std::vector<ProfileFieldText> DescribeProfile(const BuildProfile& profile);

}  // namespace Veyra
