// SceneLoadFailure: what the game does when a scene cannot be loaded (missing, unreadable or
// malformed). Before, such a load only logged an error and the player waited on "Diving in…"
// for ever. Now:
//  - a level or a screen that fails once the menu is up sends the player back to a fresh
//    menu, which shows why ("Cannot load the level: scenes/GameplayMode.scene.json does not exist") until a button is used;
//  - when the menu itself fails, or a scene before the menu was first reached (the boot and
//    start scenes), nothing is left to go back to: the run ends with exit code 1;
//  - a run without a player at the window (headless, the autopilot) ends with exit code 1 at
//    the first failure, since nobody would read the menu's message.
// The cause is logged as an error; the program prints FatalCause() on stderr.
#pragma once
#include <string>

#include "platform/engine/core/engine.h"

class SceneLoadFailure final : public engine::EngineSystem {
 public:
  /// The scene every flow goes back to.
  static constexpr const char* MENU_SCENE = "MainMenu";

  /// Installs the handling into the current engine. `endRunOnAnyFailure`: every failed load
  /// ends the run (headless and autopilot runs).
  static SceneLoadFailure& Install(bool endRunOnAnyFailure);
  /// The current engine's handling, or null when not installed.
  [[nodiscard]] static SceneLoadFailure* Find();

  /// The message for the menu after a failed load, once (empty when nothing failed).
  [[nodiscard]] static std::string TakeMenuNotice();
  /// What ended the run ("the scene 'MainMenu' cannot load: …"), or empty.
  [[nodiscard]] const std::string& FatalCause() const { return fatalCause_; }

 private:
  void OnLoaded(const std::string& scene);
  void OnFailed(const std::string& scene, const std::string& cause);

  bool endRunOnAnyFailure_ = false;
  bool menuReached_ = false;
  std::string menuNotice_;
  std::string fatalCause_;
  int loadedId_ = 0;
  int failedId_ = 0;
};
