#include "game/game_components.h"

#include "game/flow/flow_registry.h"
#include "game/hud/hud_registry.h"
#include "game/look/look_registry.h"
#include "game/menu/menu_registry.h"
#include "game/misc/misc_registry.h"
#include "game/runner/runner_registry.h"
#include "platform/engine/scene/component_registry.h"

void RegisterGameComponents() {
  // The menu's level buttons are the first type registered: seeing it means all are.
  if (engine::ComponentRegistry::IsRegistered("LockableLevel")) return;
  RegisterMenuComponents();
  RegisterRunnerComponents();
  RegisterHudComponents();
  RegisterFlowComponents();
  RegisterMiscComponents();
  RegisterLookComponents();
}
