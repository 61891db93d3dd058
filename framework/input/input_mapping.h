// InputMapping: the framework's own input-mapping package, as it ships with the framework:
// a manager on "[input-mapping]" below "[input]", its map built from the desktop controls
// (the program gives the ones its window loaded; until then the built-in ones, which are
// those of the shipped file). A manager already in the scene is used instead.
#pragma once

namespace engine {
class GameObject;
struct DesktopControls;
}  // namespace engine

namespace sdk::input {
class InputManager;
}

namespace Veyra {

struct InputMapping {
  /// Builds the framework's input map from `controls` from now on (the program's loaded controls).
  static void UseDesktopControls(const engine::DesktopControls& controls);
  /// The controls the map is built from (usually the built-in ones).
  [[nodiscard]] static const engine::DesktopControls& DesktopControlsInUse();
  /// The first enabled manager in the scene, or a new one on a child "[input-mapping]" of `parent`.
  static sdk::input::InputManager* CreateIfMissing(engine::GameObject* parent);
};

}  // namespace Veyra
