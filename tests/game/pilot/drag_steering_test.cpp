// DragSteering: the desktop's keys drag only while an enabled drag camera turns the view.
#include "game/pilot/drag_steering.h"

#include <gtest/gtest.h>

#include "game/camera/camera_rotation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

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
}
