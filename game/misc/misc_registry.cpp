#include "game/misc/misc_registry.h"

#include "game/camera/camera_rotation.h"
#include "platform/engine/scene/component_registry.h"

void RegisterMiscComponents() { engine::ComponentRegistry::Register<CameraRotation>("CameraRotation"); }

void ResetMiscProcessState() {}
