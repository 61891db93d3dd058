#include "game/menu/menu_registry.h"

#include "game/menu/lockable_level.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/store_manager.h"
#include "platform/engine/scene/component_registry.h"

void RegisterMenuComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<LockableLevel>("LockableLevel");
  ComponentRegistry::Register<MainMenuManager>("MainMenuManager");
  ComponentRegistry::Register<StoreManager>("StoreManager");
}

void ResetMenuProcessState() { LockableLevel::ResetProcessState(); }
