#include "game/menu/menu_registry.h"

#include "game/menu/lockable_level.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/menu_consent.h"
#include "game/menu/store_manager.h"
#include "framework/privacy/privacy_components.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/ui/ui_components.h"

void RegisterMenuComponents() {
  using engine::ComponentRegistry;
  // The menu scene is made of the engine's camera, labels and buttons (registering again is harmless).
  engine::RegisterMediaComponents();
  engine::RegisterUIComponents();
  ComponentRegistry::Register<LockableLevel>("LockableLevel");
  ComponentRegistry::Register<MainMenuManager>("MainMenuManager");
  ComponentRegistry::Register<StoreManager>("StoreManager");
  ComponentRegistry::Register<MenuConsent>("MenuConsent");
  // The consent manager and its dialog are placed in the menu scene.
  Veyra::RegisterPrivacyComponents();
}

