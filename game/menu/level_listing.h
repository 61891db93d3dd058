// LevelListing: the menu's levels as the MainMenu scene file lists them, with the state the
// stored preferences give each: open, counting down (with the time left) or locked. The
// program's --list-levels prints them; nothing is built or started, and nothing is stored.
// Depends on: LockableLevel (stored lock state), engine io and prefs.
#pragma once
#include <string>
#include <vector>

/// One level button of the menu.
struct ListedLevel {
  std::string id;        ///< scene name of the level (levelId)
  std::string name;      ///< display name (levelName)
  bool free = false;     ///< FreeToPlay: always open
  std::string state;     ///< "open", "counting h:mm:ss left" or "locked"
};

namespace LevelListing {

/// Asset path of the menu scene.
inline constexpr const char* MENU_SCENE = "scenes/MainMenu.scene.json";

/// Reads the level buttons of a menu scene's text, in menu order (the menu manager's
/// `levels`; without a manager, every LockableLevel in file order). False with `error`
/// naming `file` and the key path when the text is no scene or lists no level; a listed
/// reference that names no level button is left out, as the menu does, and named in `error`.
bool ReadLevels(const std::string& sceneText, const std::string& file, std::vector<ListedLevel>& out, std::string& error);
/// Fills each level's state from the current preferences and wall clock.
void FillStates(std::vector<ListedLevel>& levels);
/// One line per level: id, display name, "free" or "locked", state, separated by tabs.
[[nodiscard]] std::string Format(const std::vector<ListedLevel>& levels);
/// Reads the menu scene from the assets folder and writes the listing to `text`; false
/// with `error` when the scene cannot be read (`error` may also hold a warning when true).
bool ListMenuLevels(std::string& text, std::string& error);

}  // namespace LevelListing
