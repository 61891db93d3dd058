// The run's camera in the shipped gameplay scene, as a player steers it: in normal mode a
// short key press turns the jet and the view comes back, a long one never turns it past
// its corridor or dives it into the sand, and the view stays behind and above the jet; in
// VR the head sits at the player object, so looking down (to reach the pause pad) keeps the
// eye above the sand and the run going forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/vr/gyro_camera.h"
#include "game/camera/camera_pivot.h"
#include "game/game_components.h"
#include "game/runner/player_controller.h"
#include "game/runner/steering_math.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/input/desktop_controls.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;

class GameplayCameraSceneTest : public hud_test::ShippedGameTest {
 protected:
  /// The gameplay scene, VR on when `vr`; in VR the head follows the gyroscope.
  void Play(bool vr) {
    LoadGameplay(vr);
    if (HasFatalFailure()) return;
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

  /// The lowest vertex of the jet's models in the world.
  [[nodiscard]] float JetBottom() const {
    float lowest = 1e9f;
    for (MeshFilter* f : player->playerJet->gameObject()->GetComponentsInChildren<MeshFilter>()) {
      if (!f->sharedMesh) continue;
      const Matrix4x4 m = f->transform()->localToWorldMatrix();
      for (const Vector3& v : f->sharedMesh->vertices) lowest = std::min(lowest, m.MultiplyPoint(v).y);
    }
    return lowest;
  }
  /// The view's yaw and pitch on the pivot, -180..180.
  [[nodiscard]] Vector3 View() const {
    const Vector3 e = head->transform()->localEulerAngles();
    return {runner_math::Wrap(e.x), runner_math::Wrap(e.y), 0};
  }

  veyra_test::SceneRef<Camera> head{"head"};
  veyra_test::SceneRef<PlayerController> player{"player"};
  float sand = 0;
};

TEST_F(GameplayCameraSceneTest, InNormalModeAShortPressTurnsTheJetAndTheViewComesBack) {
  Play(false);
  engine->Run(30);
  const float x = player->transform()->position().x;
  input().FeedKey(KeyCode::RightArrow, true);
  engine->Run(18);  // 0.3 s
  input().FeedKey(KeyCode::RightArrow, false);
  EXPECT_NEAR(View().y, 0.3f * DesktopControls{}.view.degreesPerSecond, 0.5f) << "at the built-in rate";
  engine->Run(60);
  EXPECT_EQ(View().y, 0.0f) << "straight down the track again within a second";
  EXPECT_GT(player->transform()->position().x, x + 0.2f) << "the press moved the jet to the right";
  engine->Run(60);
  EXPECT_NEAR(runner_math::Wrap(player->playerJet->localEulerAngles().y), 0, 0.5f) << "and the jet follows the view back";
}

TEST_F(GameplayCameraSceneTest, InNormalModeHeldKeysStayInTheCorridorAndNeverDiveIntoTheSand) {
  Play(false);
  player->reduceOxygen = 0;  // a long hold must not end the run by oxygen
  input().FeedKey(KeyCode::DownArrow, true);
  input().FeedKey(KeyCode::LeftArrow, true);
  float lowest = 1e9f, lowestSpeed = 1e9f;
  for (int i = 0; i < 240 && !player->gameOver; ++i) {
    engine->Step();
    lowest = std::min(lowest, JetBottom());
    lowestSpeed = std::min(lowestSpeed, player->speed);
  }
  ASSERT_FALSE(player->gameOver) << "four seconds down and to the left, into open water";
  EXPECT_NEAR(View().y, -80, 0.01f) << "the run's camera stops at 80 degrees to the side";
  EXPECT_NEAR(View().x, 40, 0.01f) << "and at 40 down, where the track ahead stays in view";
  EXPECT_NEAR(player->transform()->position().y, player->minBounds.y, 1e-3f) << "the dive reached the corridor's floor";
  EXPECT_GT(lowest, sand) << "the jet, pitched all the way down, stays above the sand";
  EXPECT_GT(lowestSpeed, 2.0f) << "and always flies forward";
  input().FeedKey(KeyCode::DownArrow, false);
  input().FeedKey(KeyCode::LeftArrow, false);
  engine->Run(90);
  EXPECT_EQ(View().x, 0.0f);
  EXPECT_EQ(View().y, 0.0f);
}

TEST_F(GameplayCameraSceneTest, InVRTheHeadSitsAtThePlayerAndLookingDownKeepsTheEyeAboveTheSand) {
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

TEST_F(GameplayCameraSceneTest, InNormalModeTheViewStaysBehindAndAboveTheJet) {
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
