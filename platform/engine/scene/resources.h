// Resources: text assets and prefabs by path below the assets folder (Paths::AssetsFolder()).
// "Settings/CoreSettings" finds the exact name or the name with .json, .txt or .xml.
// Paths come from data files and the command line, so they must stay inside the assets
// folder: absolute paths, ".." and links leading out are refused with an error.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Prefab;

class Resources {
 public:
  /// Largest text asset read (64 MiB: scenes of a few hundred thousand objects fit).
  static constexpr size_t MAX_TEXT_BYTES = 64u << 20;

  /// The text of an asset (a regular file of at most MAX_TEXT_BYTES), or empty (with a
  /// warning) when missing, refused or unreadable.
  [[nodiscard]] static std::optional<std::string> LoadText(const std::string& path);
  /// True when the asset exists (same lookup as LoadText; refused paths log an error).
  [[nodiscard]] static bool Exists(const std::string& path);
  /// A prefab file, parsed once and then cached; null (logged) when missing or malformed.
  [[nodiscard]] static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  /// The file an asset path names (after the extension lookup), or "" when missing or refused.
  [[nodiscard]] static std::string FindFile(const std::string& path);
  /// Checks an asset path without touching the disk; `why` says what is wrong.
  [[nodiscard]] static bool IsSafePath(const std::string& path, std::string* why = nullptr);
  /// Forgets cached prefabs (after assets change on disk).
  static void ClearCache();
};

}  // namespace engine
