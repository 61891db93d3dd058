/*
 * Answers afresh on each call: VR mode or an open debug panel outranks any enabled CameraRotation.
 */
#include "game/pilot/drag_steering.h"

#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/misc/debug_menu.h"

bool DragSteersNow() {
  if (ApplicationModel::vrEnabled() || DebugMenu::AnyOpen()) return false;
  return !CameraRotation::Enabled().empty();
}
