// DragSteering: the desktop's keys drag only while an enabled drag camera turns the view and
// no debug panel is open.
#include "game/pilot/drag_steering.h"

#include <gtest/gtest.h>

#include "game/camera/camera_rotation.h"
#include "game/misc/debug_menu.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

// DragSteersNow takes no arguments and looks at the live scene, so each step changes one condition
// and asks again. A switched-off condition is restored before the next is tried, so every false
// has a single cause.
TEST(DragSteering, OnlyAnEnabledDragCameraInAnActiveObjectMakesTheKeysDrag) {
  engine::Engine engine;
  EXPECT_FALSE(DragSteersNow()) << "a menu: nothing turns by dragging";
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  CameraRotation* rotation = camera->AddComponent<CameraRotation>();
  EXPECT_TRUE(DragSteersNow()) << "normal mode without the framework, and a drag camera";
  rotation->set_enabled(false);
  EXPECT_FALSE(DragSteersNow()) << "paused or boosting: the camera is off";
  rotation->set_enabled(true);
  camera->SetActive(false);
  EXPECT_FALSE(DragSteersNow());
  camera->SetActive(true);
  engine::GameObject* debug = engine::GameObject::Create("DebugMenu");
  engine::GameObject* panel = engine::GameObject::Create("DebugPanel", debug);
  // The panel is a child with its own active state and is closed before the menu gets it, which
  // shows that a debug menu merely being in the scene does not stop the keys.
  panel->SetActive(false);
  debug->AddComponent<DebugMenu>()->panel = panel;
  EXPECT_TRUE(DragSteersNow()) << "a closed debug panel";
  panel->SetActive(true);
  EXPECT_FALSE(DragSteersNow()) << "an open debug panel keeps the keys for its selection";
}
