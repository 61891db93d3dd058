// A rig built as the VR system builds it: the packaged "LensCamera" prefab under a scene's
// main camera, its head set to that camera, then Init. Input through the engine's
// InputSystem, the screen at a phone's size and density.
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/services/system_info.h"
#include "platform/engine/ui/gui.h"
#include "stereo/lens_controller.h"
#include "stereo/lens_device.h"
#include "stereo/stereo_components.h"

namespace Veyra::testing {

class StereoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStereoComponents();
    LensController::SetStartDevice(Device::DEFAULT);
    LensController::SetStartEyeTextureScale(1);
    engine::Screen::SetResolution(1280, 720);
    engine::Screen::SetDpi(264);
    ASSERT_TRUE(input().LoadConfig(engine::InputConfig::DefaultPath()));
  }
  void TearDown() override {
    LensController::SetStartDevice(Device::DEFAULT);
    LensController::SetStartEyeTextureScale(1);
    engine::SystemInfo::set_supportsGyroscope(true);
  }

  engine::Input& input() { return engine.System<engine::InputSystem>().input(); }

  /// The scene's VR camera, tagged as main, looking along +z from `position`.
  engine::Camera* MakeVRCamera(engine::Vector3 position = {0, 1, -5}) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->set_position(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 300.0f;
    return cam;
  }

  /// The packaged rig under `vrCamera` (as the LensVR runtime places it), initialised.
  LensController* MakeRig(engine::Camera* vrCamera) {
    engine::GameObject* rig = engine::InstantiatePrefab("LensCamera", vrCamera->gameObject());
    EXPECT_NE(rig, nullptr) << "the prefab LensCamera did not build";
    if (!rig) return nullptr;
    auto* controller = rig->GetComponent<LensController>();
    EXPECT_NE(controller, nullptr);
    if (!controller) return nullptr;
    controller->head = vrCamera->gameObject();
    rig->transform()->set_localPosition(engine::Vector3::zero());
    controller->Init();
    return controller;
  }

  /// The first finger's drag from `from` to `to` over three frames.
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    input().FeedTouch(0, engine::TouchPhase::Began, from);
    engine.Step();
    input().FeedTouch(0, engine::TouchPhase::Moved, to);
    engine.Step();
    input().FeedTouch(0, engine::TouchPhase::Ended, to);
    engine.Step();
  }

  engine::Engine engine;
};

}  // namespace Veyra::testing
