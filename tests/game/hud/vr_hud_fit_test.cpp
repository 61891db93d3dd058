// The gameplay scene's VR HUD seen through the stereo rig's two eyes, for every headset
// preset: score, oxygen bar and its label lie well inside each eye's picture, with the head
// looking straight ahead and turned, pitched or rolled as a player does while steering and
// climbing (the HUD rides on the body, not the head). Past an eye's inner edge the other eye
// sees it alone, and the two never fuse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/vr/gyro_camera.h"
#include "game/game_components.h"
#include "game/hud/in_game_ui_manager.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "stereo/lens_controller.h"
#include "stereo/lens_device.h"
#include "stereo/stereo_components.h"
#include "tests/game/hud/hud_fixture.h"

namespace {

using namespace engine;

class VrHudFitTest : public hud_test::ShippedGameTest {
 protected:
  void BeforeStart() override {
    Veyra::RegisterStereoComponents();
    Screen::SetResolution(1280, 720);
    Screen::SetDpi(264);
  }
  void SetUp() override {
    ShippedGameTest::SetUp();
    if (HasFatalFailure()) return;
    LoadGameplay(true);
    if (HasFatalFailure()) return;
    head = Veyra::VyApi::VR()->GetVRCamera();
    ASSERT_NE(head, nullptr);
    head->gameObject()->AddComponent<Veyra::GyroCamera>();
    // The packaged rig under the head, as the LensVR runtime places it.
    GameObject* rigObject = InstantiatePrefab("LensCamera", head->gameObject());
    ASSERT_NE(rigObject, nullptr);
    rig = rigObject->GetComponent<Veyra::LensController>();
    ASSERT_NE(rig, nullptr);
    rig->head = head->gameObject();
    rigObject->transform()->set_localPosition(Vector3::zero());
    rig->Init();
    engine->Step();
    hud = FindObjectOfType<InGameUIManager>();
    ASSERT_NE(hud, nullptr);
    hud->ShowTutorial(false);
    engine->Step();
  }
  void TearDown() override {
    Veyra::LensController::SetStartDevice(Veyra::Device::DEFAULT);
    ShippedGameTest::TearDown();
    Screen::Reset();
  }

  Camera* head = nullptr;
  Veyra::LensController* rig = nullptr;
  InGameUIManager* hud = nullptr;
};

TEST_F(VrHudFitTest, ScoreOxygenBarAndItsLabelLieWellInsideEachEyeForEveryHeadset) {
  ASSERT_NE(hud->vrScore, nullptr);
  ASSERT_NE(hud->vrOxygenBar, nullptr);
  ASSERT_TRUE(hud->vrCanvas->activeInHierarchy());
  // The bar says what it is: a label beside it, shown and hidden with it.
  Text* label = nullptr;
  for (Text* t : hud->vrOxygenBar->transform()->parent()->gameObject()->GetComponentsInChildren<Text>())
    if (t->text == "Oxygen") label = t;
  ASSERT_NE(label, nullptr) << "the VR oxygen bar has no label";
  const std::vector<GameObject*> parts = {hud->vrScore->gameObject(), hud->vrOxygenBar->gameObject(),
                                          label->gameObject()};

  struct Look {
    const char* what;
    Vector3 euler;  // pitch, yaw, roll of the head on its rig
  };
  const Look looks[] = {{"straight ahead", {0, 0, 0}},   {"turned left", {0, -12, 0}}, {"turned right", {0, 12, 0}},
                        {"looking up", {-15, 0, 0}},     {"looking down", {15, 0, 0}}, {"rolled left", {0, 0, 20}},
                        {"rolled right", {0, 0, -20}}};
  constexpr float MARGIN = 0.05f;  // of the eye's picture, each side
  for (Veyra::Device device : {Veyra::Device::DEFAULT, Veyra::Device::ALTERGAZE, Veyra::Device::CARDBOARD,
                               Veyra::Device::FIREFLY}) {
    rig->SetDevice(device);
    for (const Look& look : looks) {
      input().SetGyroAttitude(Quaternion::Euler(look.euler.x, look.euler.y, look.euler.z));
      engine->Run(3);
      const auto eyes = rig->GetCameras();
      for (int e = 0; e < 2; ++e) {
        for (GameObject* part : parts) {
          SCOPED_TRACE(std::string("preset ") + std::to_string(static_cast<int>(device)) + ", " + look.what + ", " +
                       (e == 0 ? "left" : "right") + " eye, " + part->name);
          ASSERT_TRUE(part->activeInHierarchy());
          for (const Vector3& corner : part->GetComponent<RectTransform>()->GetWorldCorners()) {
            const Vector3 v = eyes[e]->WorldToViewportPoint(corner);
            EXPECT_GT(v.z, 0);
            EXPECT_GE(v.x, MARGIN);
            EXPECT_LE(v.x, 1 - MARGIN);
            EXPECT_GE(v.y, MARGIN);
            EXPECT_LE(v.y, 1 - MARGIN);
          }
        }
      }
    }
  }
}

}  // namespace
