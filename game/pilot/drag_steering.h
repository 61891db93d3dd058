// DragSteering: whether the game's view is turned by dragging now, and so by the desktop's
// steer keys too (CameraRotation reads them): in normal mode, while an enabled drag camera
// turns the view and no debug panel is open. In VR mode the keys tilt the phone, and where
// nothing turns by dragging (menus, the open debug panel) they stay free for the selection.
#pragma once

/// True while the game steers by dragging.
[[nodiscard]] bool DragSteersNow();
