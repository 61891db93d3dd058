// The shipped gameplay scene in VR, worked by gaze as a player in a headset does: looking
// ahead shows no pause pad; looking down brings it out below the view; dwelling on it
// pauses (time stands still, the pause panel hangs in front of the head); dwelling on
// Resume plays on, on Menu leaves VR play for the menu. In normal mode none of it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/input/gaze_interaction.h"
#include "framework/vr/gyro_camera.h"
#include "game/flow/application_model.h"
#include "game/game_components.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/misc/vr_pause_script.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;

class VrPauseSceneTest : public hud_test::ShippedGameTest {
 protected:
  /// The gameplay scene, VR on when `vr`; in VR the head follows the gyroscope, as the
  /// stereo rig's head does.
  void Play(bool vr) {
    LoadGameplay(vr, &reticle);
    if (HasFatalFailure()) return;
    head = Veyra::VyApi::VR()->GetVRCamera();
    ASSERT_NE(head, nullptr);
    if (vr) head->gameObject()->AddComponent<Veyra::GyroCamera>();
    engine->Step();
    hud = FindObjectOfType<InGameUIManager>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->vrPause, nullptr);
    ASSERT_NE(hud->vrPauseMenu, nullptr);
  }

  /// The head's pitch and yaw on the rig (the gyroscope's attitude), for `frames` frames.
  void Turn(float pitch, float yaw, int frames = 3) {
    attitude_ = Quaternion::Euler(pitch, yaw, 0);
    input().SetGyroAttitude(attitude_);
    engine->Run(frames);
  }

  static Vector3 Middle(GameObject* go) {
    Vector3 sum;
    for (const Vector3& c : go->GetComponent<RectTransform>()->GetWorldCorners()) sum = sum + c;
    return sum * 0.25f;
  }
  /// The angle (degrees) between the view's axis and the way to `go`'s middle.
  float OffAxis(GameObject* go) const {
    const Vector3 to = (Middle(go) - head->transform()->position()).Normalized();
    return std::acos(std::clamp(Vector3::Dot(to, head->transform()->forward()), -1.0f, 1.0f)) * RAD2DEG;
  }
  /// Turns the head, frame by frame, until the view's axis points at `go`'s middle. The
  /// rig under the head pitches with it, so each turn goes half the way: the rig's pitch
  /// then settles at once.
  bool LookAt(GameObject* go) {
    for (int i = 0; i < 120; ++i) {
      const Vector3 to = (Middle(go) - head->transform()->position()).Normalized();
      const Transform* rig = head->transform()->parent();
      const Quaternion onRig = Quaternion::LookRotation(to) * rig->rotation().Inverse();
      attitude_ = Quaternion::Slerp(attitude_, onRig, 0.5f);
      input().SetGyroAttitude(attitude_);
      engine->Step();
      engine->Step();
      if (OffAxis(go) < 0.5f) return true;
    }
    return false;
  }

  /// Clock time for `seconds` (also while paused: the gaze dwells on the real-time clock).
  void Seconds(double seconds) { engine->Run(static_cast<int>(seconds * 60 + 0.5)); }

  [[nodiscard]] GameObject* Pad() const { return hud->vrPause->pausePad; }
  [[nodiscard]] static GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    ForEachGameObject([&](GameObject* go) {
      if (!found && go->IsAlive() && go->name == name) found = go;
    });
    return found;
  }

  veyra_test::SceneRef<Camera> head{"head"};
  veyra_test::SceneRef<InGameUIManager> hud{"hud"};
  std::vector<bool> reticle;  ///< what the VR runtime's reticle was told, in order

 private:
  Quaternion attitude_ = Quaternion::identity();
};

TEST_F(VrPauseSceneTest, LookingDownBringsOutThePadAndADwellOnItPausesUnderThePanel) {
  Play(true);
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error)) << "the scene wakes without errors";
  ASSERT_NE(Pad(), nullptr);
  ASSERT_NE(Pad()->GetComponentInChildren<Text>(true), nullptr);
  EXPECT_EQ(Pad()->GetComponentInChildren<Text>(true)->text, "Pause");
  EXPECT_NE(Pad()->GetComponent<Veyra::GazeInteraction>(), nullptr);

  // Looking ahead and a little down, as a player flies: no pad.
  for (float pitch : {0.0f, 15.0f, 20.0f, -30.0f}) {
    Turn(pitch, 0);
    EXPECT_FALSE(Pad()->activeInHierarchy()) << pitch;
  }
  EXPECT_FALSE(reticle.empty() || reticle.back()) << "no reticle in play";
  // Looking down: the pad comes out below the view, within sight, and stays in the world.
  Turn(25, 0);
  ASSERT_FALSE(reticle.empty());
  EXPECT_TRUE(reticle.back()) << "the reticle shows where the gaze rests";
  ASSERT_TRUE(Pad()->activeInHierarchy());
  EXPECT_FALSE(hud->vrPause->isAttached);
  EXPECT_LT(OffAxis(Pad()), 30.0f) << "within sight";
  ASSERT_TRUE(LookAt(Pad()));
  const float pitch = head->transform()->eulerAngles().x;
  EXPECT_GT(pitch, 50.0f) << "looking at it keeps the view well past 45 degrees down";
  EXPECT_LT(pitch, 80.0f);
  EXPECT_FALSE(hud->IsPaused());

  // The dwell (2 s) clicks it.
  Seconds(1.5);
  EXPECT_FALSE(hud->IsPaused()) << "not before the dwell's end";
  ASSERT_TRUE(LookAt(Pad()));
  Seconds(0.7);
  ASSERT_TRUE(hud->IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(hud->vrPauseMenu->activeInHierarchy());
  EXPECT_FALSE(hud->pauseMenu->activeInHierarchy()) << "the screen's pause menu stays away";
  EXPECT_FALSE(Pad()->activeInHierarchy()) << "no pause pad while paused";

  // The panel hangs level with the eyes at the head's heading, facing them.
  const Vector3 toPanel = hud->vrPauseMenu->transform()->position() - head->transform()->position();
  Vector3 heading = head->transform()->forward();
  heading.y = 0;
  Vector3 flat = toPanel;
  flat.y = 0;
  EXPECT_NEAR(Vector3::Dot(flat.Normalized(), heading.Normalized()), 1.0f, 1e-3f);
  EXPECT_NEAR(flat.Magnitude(), 2.5f, 0.01f);
  // Its texts read: "Paused", "Resume" and "Menu".
  for (const char* text : {"Paused", "Resume", "Menu"}) {
    bool found = false;
    for (Text* t : hud->vrPauseMenu->GetComponentsInChildren<Text>()) found = found || t->text == text;
    EXPECT_TRUE(found) << text;
  }
  for (const char* button : {"VRResumeButton", "VRMenuButton"})
    EXPECT_NE(Named(button)->GetComponent<Veyra::GazeInteraction>(), nullptr) << button;
}

TEST_F(VrPauseSceneTest, WhilePausedADwellOnResumePlaysOnAndOneOnMenuLeavesVRPlay) {
  Play(true);
  PlayerController* player = FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  auto pauseByGaze = [&] {
    Turn(25, 0);
    ASSERT_TRUE(Pad()->activeInHierarchy());
    ASSERT_TRUE(LookAt(Pad()));
    Seconds(2.2);
    ASSERT_TRUE(hud->IsPaused());
  };
  pauseByGaze();
  const Vector3 where = player->transform()->position();

  // Up to the panel; time stands still while the gaze dwells on the real-time clock.
  GameObject* resume = Named("VRResumeButton");
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(LookAt(resume));
  EXPECT_FALSE(Pad()->activeInHierarchy());
  Seconds(1.5);
  EXPECT_TRUE(hud->IsPaused());
  EXPECT_EQ(player->transform()->position(), where) << "nothing moves while paused";
  Seconds(0.7);
  EXPECT_FALSE(hud->IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(hud->vrPauseMenu->activeInHierarchy());
  EXPECT_TRUE(hud->vrPause->gameObject()->activeInHierarchy()) << "the pad can come out again";
  EXPECT_FALSE(player->gameOver);

  // Paused again; Menu leaves VR play after the notice, on its own clock.
  pauseByGaze();
  GameObject* menu = Named("VRMenuButton");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(LookAt(menu));
  Seconds(2.2);
  EXPECT_TRUE(hud->IsLeaving());
  EXPECT_TRUE(player->gameOver) << "the run stops";
  EXPECT_FALSE(hud->vrPauseMenu->activeInHierarchy());
  EXPECT_TRUE(hud->vrWarning->activeInHierarchy());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the pause ends, so the notice's wait ends too";
  Turn(25, 0);
  EXPECT_FALSE(hud->vrPause->gameObject()->activeInHierarchy()) << "no pause while leaving";
  ASSERT_TRUE(engine->RunUntil([] { return SceneManager::GetActiveScene()->name == "SwitchToNormal"; }, 60 * 4));
  EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu");
}

// The run can end in the frame after the dwell paused it (the tank ran dry, or a contact
// came in with that frame): game over wins. It closes the pause and gives time back, so the
// game-over screen comes 2 s later, and a pause asked for after it is refused.
TEST_F(VrPauseSceneTest, ARunEndingInTheFrameAfterAPauseClickClosesThePauseAndTheGameOverScreenComes) {
  Play(true);
  PlayerController* player = FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  Turn(25, 0);
  ASSERT_TRUE(Pad()->activeInHierarchy());
  ASSERT_TRUE(LookAt(Pad()));
  // Dwell frame by frame until the click pauses; that frame also empties the tank.
  ASSERT_TRUE(engine->RunUntil([&] { return hud->IsPaused(); }, 60 * 3));
  player->SetOxygenValue(0);
  engine->Step();
  ASSERT_TRUE(player->gameOver) << "the run ends in the next frame";
  EXPECT_FALSE(hud->vrPauseMenu->activeInHierarchy()) << "game over closes the pause panel";
  EXPECT_FALSE(hud->IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "and gives time back";
  EXPECT_FALSE(AudioListener::pause()) << "and the sound";
  hud->OnPauseClicked();
  EXPECT_FALSE(hud->IsPaused()) << "no pause after game over";
  ASSERT_TRUE(engine->RunUntil([] { return SceneManager::GetActiveScene()->name == "GamePlayGameOver"; }, 60 * 3))
      << "the game-over screen comes";
}

TEST_F(VrPauseSceneTest, InNormalModeThePadAndThePanelStayAwayAndTheScreensButtonsTakeGaze) {
  Play(false);
  EXPECT_FALSE(hud->vrPause->gameObject()->activeInHierarchy());
  EXPECT_FALSE(hud->vrPauseMenu->activeInHierarchy());
  for (const char* name : {"PauseButton", "ResumeButton", "MenuButton"}) {
    GameObject* button = Named(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_NE(button->GetComponent<Veyra::GazeInteraction>(), nullptr) << name;
  }
  Named("PauseButton")->GetComponent<Button>()->Press();
  engine->Step();
  EXPECT_TRUE(hud->pauseMenu->activeInHierarchy()) << "the screen's pause menu as before";
  EXPECT_FALSE(hud->vrPauseMenu->activeInHierarchy());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  Named("ResumeButton")->GetComponent<Button>()->Press();
  engine->Step();
  EXPECT_FALSE(hud->IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
