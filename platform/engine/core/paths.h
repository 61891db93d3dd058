// Paths: where the program keeps its data (preferences, logs, caches) and finds its assets.
// The data folder is $XDG_DATA_HOME/veyra-runner (or ~/.local/share/veyra-runner) unless the
// command line sets one; the assets folder is found beside the binary's tree or set explicitly.
#pragma once
#include <string>

namespace engine {

class Paths {
 public:
  /// The data folder, created on first use.
  [[nodiscard]] static std::string DataFolder();
  static void SetDataFolder(const std::string& folder);
  /// The assets folder (scenes, settings, textures, sounds).
  [[nodiscard]] static std::string AssetsFolder();
  static void SetAssetsFolder(const std::string& folder);
  /// Creates a folder and its parents; false on failure.
  static bool EnsureFolder(const std::string& folder);
  /// `folder` joined with `name` by one slash.
  [[nodiscard]] static std::string Join(const std::string& folder, const std::string& name);
};

}  // namespace engine
