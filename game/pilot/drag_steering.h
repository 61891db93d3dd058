// DragSteering: whether the desktop's steer keys should drag now, as a finger would: in
// normal mode, while an enabled drag camera (CameraRotation) turns the view and no debug
// panel is open. In VR mode the keys tilt the phone, and where nothing turns by dragging
// (menus, the open debug panel) they stay free for the selection, so a drag never clears it.
#pragma once

/// True while the game steers by dragging.
[[nodiscard]] bool DragSteersNow();
