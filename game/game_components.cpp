#include "game/game_components.h"

#include "game/menu/lockable_level.h"
#include "platform/engine/scene/component_registry.h"

void RegisterGameComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("LockableLevel")) return;
  ComponentRegistry::Register<LockableLevel>("LockableLevel");
}

void ResetGameProcessState() { LockableLevel::ResetProcessState(); }
