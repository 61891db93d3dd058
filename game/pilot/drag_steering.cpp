#include "game/pilot/drag_steering.h"

#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/misc/debug_menu.h"
#include "platform/engine/core/game_object.h"

bool DragSteersNow() {
  if (ApplicationModel::vrEnabled() || DebugMenu::AnyOpen()) return false;
  for (CameraRotation* camera : engine::FindObjectsOfType<CameraRotation>())
    if (camera->isActiveAndEnabled()) return true;
  return false;
}
