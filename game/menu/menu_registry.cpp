#include "game/menu/menu_registry.h"

#include "game/menu/lockable_level.h"
#include "platform/engine/scene/component_registry.h"

void RegisterMenuComponents() { engine::ComponentRegistry::Register<LockableLevel>("LockableLevel"); }

void ResetMenuProcessState() { LockableLevel::ResetProcessState(); }
