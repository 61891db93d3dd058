// Paths: where the program keeps its data (preferences, logs, caches) and finds its assets.
// The data folder is $XDG_DATA_HOME/veyra-runner (or ~/.local/share/veyra-runner) unless the
// command line sets one; the assets folder is named (command line, VEYRA_ASSETS) or found
// from the binary's own location (beside it, the installed layout, the build's source tree).
#pragma once
#include <string>
#include <vector>

namespace engine {

/// What to search for the assets folder, first to last.
struct AssetsSearch {
  std::string named;                ///< a folder named on the command line (empty: none)
  std::string namedBy = "--assets"; ///< how `named` was given, for messages
  std::string buildAssets;          ///< the build's source assets (empty: not a build)
};

/// What FindAssetsFolder found.
struct AssetsLookup {
  enum class Result {
    Found,
    BadFolder,  ///< a named folder (command line or VEYRA_ASSETS) is missing or not an assets folder
    NotFound,   ///< nothing named, and no candidate holds assets
  };
  Result result = Result::NotFound;
  std::string folder;               ///< absolute, when found
  std::string message;              ///< why not: the folder and what is missing, or where it looked
  std::vector<std::string> looked;  ///< the candidates tried, in order
};

class Paths {
 public:
  /// The file whose presence makes a folder an assets folder.
  static constexpr const char* ASSETS_MARKER = "Settings/CoreSettings.json";

  /// The data folder. Asking creates nothing (a program that only reads leaves the disk as it
  /// is): the program creates it at start, and stores create it when they write.
  [[nodiscard]] static std::string DataFolder();
  static void SetDataFolder(const std::string& folder);
  /// The assets folder (scenes, settings, textures, sounds). Unless set, the first found by
  /// FindAssetsFolder with $VEYRA_SOURCE_DIR/assets as the build's (test programs set it).
  [[nodiscard]] static std::string AssetsFolder();
  static void SetAssetsFolder(const std::string& folder);
  /// Finds the assets folder: `search.named` if given, else $VEYRA_ASSETS if set (either must
  /// be an assets folder, or the result is BadFolder), else the first assets folder among
  /// <binary's folder>/assets, <binary's folder>/../share/veyra-runner/assets and
  /// `search.buildAssets`.
  [[nodiscard]] static AssetsLookup FindAssetsFolder(const AssetsSearch& search);
  /// Empty when `folder` is an assets folder, else what is wrong ("does not exist", ...).
  [[nodiscard]] static std::string AssetsFolderProblem(const std::string& folder);
  /// The folder of the running binary (from /proc/self/exe); empty if unknown.
  [[nodiscard]] static std::string ExecutableFolder();
  /// Creates a folder and its parents; false on failure.
  static bool EnsureFolder(const std::string& folder);
  /// `folder` joined with `name` by one slash.
  [[nodiscard]] static std::string Join(const std::string& folder, const std::string& name);
};

}  // namespace engine
