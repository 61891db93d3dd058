// The camera pivot of the shipped gameplay scene in each mode: in VR the head sits at the
// player object, so looking down (to reach the pause pad) keeps the eye above the sand and
// the run going forward; in normal mode the view stays behind and above the jet.
#include <gtest/gtest.h>

#include <memory>

#include "framework/vr/gyro_camera.h"
#include "game/camera/camera_pivot.h"
#include "game/game_components.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/game/hud/hud_fixture.h"

namespace {

using namespace engine;

class CameraPivotSceneTest : public veyra_test::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ResetGameProcessState();
    RegisterGameComponents();
    InstallRuntimeSystems(*engine);
    ASSERT_TRUE(input().LoadConfig(InputConfig::DefaultPath()));
    UseSettings(veyra_test::SettingsJson());
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    SceneManager::SetBuildList(BuildList::Load());
    Log::ClearCapture();
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    ResetGameProcessState();
  }
  Input& input() { return engine->System<InputSystem>().input(); }

  /// The gameplay scene, VR on when `vr`; in VR the head follows the gyroscope.
  void Play(bool vr) {
    auto runtime = std::make_unique<hud_test::ReticleRuntime>();
    runtime->vrOn = vr;
    Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
    input().SetGyroPresent(true);
    input().SetGyroAttitude(Quaternion::identity());
    ASSERT_TRUE(SceneManager::LoadScene("GameplayMode"));
    engine->Step();
    ASSERT_EQ(SceneManager::GetActiveScene()->name, "GameplayMode");
    head = Veyra::VyApi::VR()->GetVRCamera();
    ASSERT_NE(head, nullptr);
    if (vr) head->gameObject()->AddComponent<Veyra::GyroCamera>();
    engine->Step();
    player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    GameObject* sandObject = GameObject::Find("Sand");
    ASSERT_NE(sandObject, nullptr);
    sand = sandObject->transform()->position().y;
  }

  Camera* head = nullptr;
  PlayerController* player = nullptr;
  float sand = 0;
};

TEST_F(CameraPivotSceneTest, InVRTheHeadSitsAtThePlayerAndLookingDownKeepsTheEyeAboveTheSand) {
  Play(true);
  Transform* pivot = head->transform()->parent();
  ASSERT_NE(pivot->gameObject()->GetComponent<CameraPivot>(), nullptr);
  EXPECT_EQ(pivot->localPosition(), (Vector3{0, 0, 0}));
  // Looking down hard, as a player reaching for the pause pad does, for five seconds.
  input().SetGyroAttitude(Quaternion::Euler(80, 0, 0));
  float lowestEye = 1e9f, lowestSpeed = 1e9f;
  const float scoreBefore = player->score;
  for (int i = 0; i < 300; ++i) {
    engine->Step();
    lowestEye = std::min(lowestEye, head->transform()->position().y);
    lowestSpeed = std::min(lowestSpeed, player->speed);
    ASSERT_LT((head->transform()->position() - player->transform()->position()).Magnitude(), 1e-3f)
        << "frame " << i << ": the eye is where the player is";
  }
  EXPECT_NEAR(player->transform()->position().y, player->minBounds.y, 1e-3f) << "the dive reached the floor of the corridor";
  EXPECT_GE(lowestEye - sand, player->minBounds.y - 1e-3f) << "the eye never goes below the corridor's floor";
  EXPECT_GT(lowestEye - sand, head->nearClipPlane) << "nor into the sand";
  EXPECT_GT(lowestSpeed, 2.0f) << "the jet takes at most 80 degrees of the look: it still flies on";
  EXPECT_GT(player->score, scoreBefore + 3);
  EXPECT_FALSE(player->gameOver);
}

TEST_F(CameraPivotSceneTest, InNormalModeTheViewStaysBehindAndAboveTheJet) {
  Play(false);
  Transform* pivot = head->transform()->parent();
  auto* placement = pivot->gameObject()->GetComponent<CameraPivot>();
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(pivot->localPosition(), placement->NormalLocalPosition());
  const Vector3 eye = head->transform()->position(), jet = player->playerJet->position();
  EXPECT_LT(eye.z, jet.z - 5) << "behind the jet";
  EXPECT_GT(eye.y, jet.y + 2) << "and above it";
}

}  // namespace
