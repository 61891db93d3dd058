#include "framework/input/input_mapping.h"

#include <memory>

#include "framework/input/desktop_input_map.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/desktop_controls.h"
#include "platform/sdk/input/input_manager.h"

namespace Veyra {
namespace {
// The controls one run was given, held by its engine.
struct GivenControls final : engine::EngineService {
  std::unique_ptr<engine::DesktopControls> controls;
};

std::unique_ptr<engine::DesktopControls>& Given() { return engine::Engine::Current().Service<GivenControls>().controls; }
}  // namespace

// Keeps a copy, so the caller's object may go. A manager that is already configured keeps its map.
void InputMapping::UseDesktopControls(const engine::DesktopControls& controls) {
  Given() = std::make_unique<engine::DesktopControls>(controls);
}

// A reference to given controls is valid only until the next UseDesktopControls or
// ResetProcessState.
const engine::DesktopControls& InputMapping::DesktopControlsInUse() {
  static const engine::DesktopControls builtIn;
  return Given() ? *Given() : builtIn;
}

sdk::input::InputManager* InputMapping::CreateIfMissing(engine::GameObject* parent) {
  if (sdk::input::InputManager* found = sdk::input::InputManager::Find()) return found;
  auto* manager = engine::GameObject::Create("[input-mapping]", parent)->AddComponent<sdk::input::InputManager>();
  manager->Configure(DesktopInputMap(DesktopControlsInUse()));
  return manager;
}

}  // namespace Veyra
