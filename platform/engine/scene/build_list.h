// BuildList: the ordered scenes of the game; a scene's place in the list is its build index.
// Kept in assets/scenes/build-list.json:
//   { "scenes": [ "scenes/Menu.scene.json", { "name": "Game", "path": "scenes/Game.scene.json" } ] }
// A bare path is named after its file ("Menu" for "scenes/Menu.scene.json").
#pragma once
#include <string>
#include <vector>

namespace engine {

struct BuildListEntry {
  std::string name;  ///< scene name ("Menu")
  std::string path;  ///< asset path of the scene file ("scenes/Menu.scene.json")
};

class BuildList {
 public:
  /// Where the game's build list lives, below the assets folder.
  static constexpr const char* DEFAULT_PATH = "scenes/build-list.json";

  /// Reads a build list asset; an empty list (logged) when missing or malformed.
  [[nodiscard]] static BuildList Load(const std::string& assetPath = DEFAULT_PATH);
  /// Reads build list text; false (errors logged with `path`) when malformed. Good entries are kept.
  bool Parse(const std::string& text, const std::string& path);
  /// Appends a scene; returns its build index.
  int Add(const std::string& name, const std::string& path);

  /// Build index of a scene by name or path, or -1.
  [[nodiscard]] int IndexOf(const std::string& nameOrPath) const;
  /// The entry at a build index, or null.
  [[nodiscard]] const BuildListEntry* At(int index) const;
  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const std::vector<BuildListEntry>& entries() const { return entries_; }

  /// The scene name a path gives: its file name without ".scene.json" or ".json".
  [[nodiscard]] static std::string NameFromPath(const std::string& path);

 private:
  std::vector<BuildListEntry> entries_;
};

}  // namespace engine
