// StartupScreen: what the window shows from its very first frame until the main menu: the
// game's title over the menu's deep-water colour, and a bar that fills as the framework's
// start-up stages pass (VyApi::StartupProgress), creeping on while a stage waits so it never
// looks stuck. The program builds it in code before the first frame, because the boot scene
// only loads at that frame's end. It survives the boot scene's load, lies under the
// framework's own start-up screen (a start message reads on top of its backdrop, title and
// bar put away), and removes itself
// in the frame another scene has loaded, so the next frame shows that scene. While VR is on
// it hides: a flat overlay would cover the eyes' views, and the headset has the framework's
// own screen placed in front of the viewer.
// Depends on: the engine's UI components, the framework root's start-up progress.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

namespace engine {
class Image;
class Scene;
class Text;
}  // namespace engine

namespace app {

class StartupScreen final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(StartupScreen)

  /// The title line.
  static constexpr const char* TITLE = "Veyra Runner";
  /// Name of the screen's object (a top-level object that survives scene loads).
  static constexpr const char* OBJECT_NAME = "[startup-screen]";
  /// Sorting order of its canvas: under the framework's start-up screen (50), over the rest.
  static constexpr int SORTING_ORDER = 40;

  /// The bar's fill (a horizontally filled image); its fill amount is the shown progress.
  engine::Image* bar = nullptr;
  /// The title.
  engine::Text* title = nullptr;
  /// The scene whose load the screen outlasts (usually "Boot").
  std::string bootScene;

  /// The progress the bar shows now, 0..1.
  [[nodiscard]] float ShownProgress() const;
  /// Where the bar is heading: the start-up's progress, plus part of the next stage's share
  /// the longer the current stage waits (never the whole of it).
  [[nodiscard]] float TargetProgress() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(engine::Scene* scene);
  void Close();

  int sceneLoadedId_ = 0;
  float stageProgress_ = -1;  // the start-up's progress when the current stage began
  double stageSince_ = 0;     // real time at which it began
};

/// Builds the start-up screen as a top-level object that survives scene loads and goes away
/// once a scene other than `bootScene` has loaded. Needs the engine to exist.
StartupScreen* BuildStartupScreen(const std::string& bootScene);

}  // namespace app
