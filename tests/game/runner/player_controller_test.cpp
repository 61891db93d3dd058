// PlayerController: steering and speed in both modes (and a tilt with no reading), the
// oxygen rhythm and alert, the oxygen and frontal-crash endings with the run summary, flank
// bumps, boosts (overlapping too), the level-up limits and the scene's real contacts.
#include "game/runner/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/view_effects.h"
#include "game/runner/run_summary.h"
#include "game/runner/steering_math.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/prefs/prefs_store.h"
#include "tests/game/runner/track_fixture.h"

namespace runner_test {
namespace {

class PlayerTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    RunEvents::OnRunEnded().Add([this](const RunSummary& s) { summaries.push_back(s); });
  }
  /// The track of `modules` modules with no chance pick-ups, awake.
  void Track(int modules = 8, const ModuleSpec& spec = {}) {
    MakeTrack(modules, spec);
    player->magnetChance = 0;
    player->boostChance = 0;
    engine->Step();
  }
  Collider* Volume(ColliderType t) { return hit[static_cast<int>(t)]->GetComponent<Collider>(); }
  /// The view's flash and vignette on the camera, and the crash's burst, as the scene has them.
  void WithHitEffects() {
    player->viewEffects = Child(player->playerCam->gameObject(), "ViewEffects")->AddComponent<ViewEffects>();
    player->crashBurst = GameObject::Create("CrashBurst")->AddComponent<ParticleSystem>();
    player->crashBurst->playOnAwake = false;
    player->crashBurst->looping = false;
  }
  /// Frames for `seconds`, keeping the farthest the camera got from where it was, the
  /// frames it spent more than 0.15 units away, and the largest turn of its world rotation
  /// (degrees).
  struct Sway {
    float moved = 0, movedY = 0, turned = 0;
    int framesAway = 0;
  };
  Sway Watch(double seconds) {
    Transform* cam = player->playerCam;
    const Vector3 at = cam->position();
    const Quaternion facing = cam->rotation();
    Sway s;
    for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) {
      engine->Step();
      s.moved = std::max(s.moved, (cam->position() - at).Magnitude());
      if ((cam->position() - at).Magnitude() > 0.15f) ++s.framesAway;
      s.movedY = std::max(s.movedY, std::fabs(cam->position().y - at.y));
      s.turned = std::max(s.turned, Quaternion::Angle(facing, cam->rotation()));
    }
    return s;
  }
  std::vector<RunSummary> summaries;
};

// Wrap maps an angle into the range above -180 up to and including 180, whatever the number of
// full turns. EaseAngle does not wrap its result: halfway from 350 to 10 it gives 360, not 0.
TEST(SteeringMath, WrapAndEaseAngle) {
  EXPECT_FLOAT_EQ(runner_math::Wrap(350), -10);
  EXPECT_FLOAT_EQ(runner_math::Wrap(180), 180);
  EXPECT_FLOAT_EQ(runner_math::Wrap(190), -170);
  EXPECT_FLOAT_EQ(runner_math::Wrap(-30), -30);
  EXPECT_FLOAT_EQ(runner_math::Wrap(720 + 45), 45);
  EXPECT_FLOAT_EQ(runner_math::EaseAngle(350, 10, 0.5f), 360);  // the short way, through 0
  EXPECT_FLOAT_EQ(runner_math::EaseAngle(10, 30, 2), 30);        // t clamps to 1
}

TEST_F(PlayerTest, NormalModeJetFollowsTheViewAndTradesSpeedForSideways) {
  Track();
  player->playerCam->set_localEulerAngles({0, 30, 0});
  Seconds(1);
  const Vector3 jet = player->playerJet->localEulerAngles();
  EXPECT_NEAR(runner_math::Wrap(jet.y), 30, 0.1f);
  EXPECT_NEAR(runner_math::Wrap(jet.z), -15, 0.1f) << "banks by half the yaw";
  // Speed falls linearly with yaw: at 30 degrees it is 20 * (1 - 30 / 90), about 13.3. The
  // measured yaw is used because the jet eases towards the view and may not be exactly at 30.
  EXPECT_NEAR(player->speed, 20 * (1 - runner_math::Wrap(jet.y) / 90), 0.05f);
  EXPECT_GT(player->transform()->position().x, 1.0f);
  EXPECT_NEAR(player->transform()->position().y, 4, 1e-3f);
  Seconds(5);
  EXPECT_FLOAT_EQ(player->transform()->position().x, 6) << "held by maxBounds.x";
  // Looking up 30 degrees climbs until maxBounds.y.
  player->playerCam->set_localEulerAngles({-30, 0, 0});
  Seconds(6);
  EXPECT_FLOAT_EQ(player->transform()->position().y, 7);
  // The fixture places the player at z 0 and the manager moves it to -20 at start; after that it
  // is the modules that move.
  EXPECT_NEAR(player->transform()->position().z, -20, 1e-3f) << "the player never moves along z";
}

// The expected times fit (yaw + 80) / 160, so -80 gives 0 and 0 gives 0.5. The last row shows that
// the value is not clamped: 120 gives 200 / 160 = 1.25.
TEST_F(PlayerTest, HandsAnimationTimeFollowsTheCameraYaw) {
  Track();
  const struct {
    float yaw, expected;
  } rows[] = {{-80, 0}, {0, 0.5f}, {80, 1}, {120, 1.25f}};
  for (const auto& r : rows) {
    player->playerCam->set_localEulerAngles({0, r.yaw, 0});
    engine->Step();
    EXPECT_NEAR(player->animTime, r.expected, 1e-4f) << r.yaw;
  }
}

TEST_F(PlayerTest, VRModeTiltYawsAndBanksViewAndJetAndAZeroReadingEasesBack) {
  MakeTrack(8);
  player->vr = true;
  engine->Step();
  // The reading has length sqrt(0.5), about 0.707, so once normalised its x is 0.5 / 0.707, again
  // about 0.707. Three seconds let the smoothed value settle there.
  input.SetAcceleration({0.5f, 0, -0.5f});
  Seconds(3);
  Transform* pivot = player->playerCam->parent();
  EXPECT_NEAR(player->accelerator.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(runner_math::Wrap(player->playerJet->localEulerAngles().y), 80, 0.01f) << "clamped to 80";
  EXPECT_NEAR(runner_math::Wrap(player->playerJet->localEulerAngles().z), -80, 0.01f);
  EXPECT_NEAR(runner_math::Wrap(pivot->localEulerAngles().y), 80, 0.01f);
  // A device that reports nothing: no direction to normalise, so the jet eases back to level.
  input.SetAcceleration({0, 0, 0});
  Seconds(3);
  EXPECT_TRUE(std::isfinite(player->accelerator.x));
  EXPECT_NEAR(player->accelerator.x, 0, 1e-3f);
  EXPECT_NEAR(runner_math::Wrap(player->playerJet->localEulerAngles().y), 0, 0.5f);
  // A NaN from normalising a zero vector would spread from the tilt into the position and the
  // speed, so both are checked as well.
  EXPECT_TRUE(std::isfinite(player->transform()->position().x));
  EXPECT_TRUE(std::isfinite(player->speed));
}

// The pivot repeats the head's pitch up to 45 degrees and then gives back the excess, so that head
// and pivot together never pass 90. A head at 30 gets a pivot of 30, 60 in total; at 60 the pivot
// is 90 - 60 = 30; at -70 it is -20.
TEST_F(PlayerTest, VRModeDoublesTheHeadPitchUpTo45Degrees) {
  MakeTrack(8);
  player->vr = true;
  engine->Step();
  Transform* pivot = player->playerCam->parent();
  const struct {
    float head, pivot;
  } rows[] = {{30, 30}, {60, 30}, {-45, -45}, {-70, -20}};
  for (const auto& r : rows) {
    player->playerCam->set_localEulerAngles({r.head, 0, 0});
    engine->Step();
    EXPECT_NEAR(runner_math::Wrap(pivot->localEulerAngles().x), r.pivot, 0.01f) << r.head;
  }
}

// However far the view turns (a head in VR may look anywhere), the jet takes at most 80
// degrees from it either way: it never stands still or flies backwards, and the score only grows.
TEST_F(PlayerTest, TheJetTakesAtMost80DegreesFromTheViewSoSpeedAndScoreNeverFall) {
  const struct {
    bool vr;
    float viewPitch, viewYaw;  // the camera's local angles
    float jetPitch, jetYaw;    // where the jet settles
  } rows[] = {
      {false, 0, 150, 0, 80},  {false, 0, -150, 0, -80}, {false, 0, 80, 0, 80},  {false, 0, 0, 0, 0},
      {false, -85, 0, -80, 0},
      // VR: the head's yaw does not steer (the tilt does); its pitch, doubled by the pivot, does.
      {true, 0, 150, 0, 0},    {true, 60, 0, 80, 0},      {true, -70, 0, -80, 0},
  };
  const float slowest = 20 * (1 - 80.0f / 90);
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.vr ? "vr" : "normal") + " pitch " + std::to_string(r.viewPitch) + " yaw " +
                 std::to_string(r.viewYaw));
    TearDown();
    SetUp();
    moduleObjects.clear();
    ModuleSpec open;
    open.withObstacle = false;
    MakeTrack(8, open);
    player->vr = r.vr;
    engine->Step();
    player->playerCam->set_localEulerAngles({r.viewPitch, r.viewYaw, 0});
    float score = player->score, lowestSpeed = player->speed;
    bool scoreFell = false;
    for (int i = 0; i < 180; ++i) {
      engine->Step();
      scoreFell = scoreFell || player->score < score;
      score = player->score;
      lowestSpeed = std::min(lowestSpeed, player->speed);
    }
    const Vector3 jet = player->playerJet->localEulerAngles();
    EXPECT_NEAR(runner_math::Wrap(jet.x), r.jetPitch, 0.5f);
    EXPECT_NEAR(runner_math::Wrap(jet.y), r.jetYaw, 0.5f);
    EXPECT_GE(lowestSpeed, slowest - 1e-3f) << "never slower than a jet turned 80 degrees";
    EXPECT_FALSE(scoreFell);
    EXPECT_GT(player->score, 0);
    EXPECT_FALSE(player->gameOver);
  }
}

TEST_F(PlayerTest, FirstVRRunShowsTheTutorialForFiveSecondsOnce) {
  const struct {
    bool vr, daydream, shownBefore;
    int stored;
  } rows[] = {{true, false, false, 1}, {false, false, false, 0}, {true, true, false, 0}, {true, false, true, 1}};
  for (const auto& r : rows) {
    // Each row needs a fresh engine and player, so the fixture is rebuilt inside the loop.
    // TearDown leaves moduleObjects alone, and its pointers would refer to destroyed modules if it
    // were not cleared.
    TearDown();
    SetUp();
    moduleObjects.clear();
    if (r.shownBefore) PlayerPrefs::SetInt(PlayerController::TUTORIAL_SHOWN_KEY, 1);
    MakeTrack(8);
    player->vr = r.vr;
    player->daydream = r.daydream;
    engine->Step();
    // The tutorial is the only routine expected on the player here, so the count tells whether it
    // started: in VR, outside a Daydream build, and not shown before.
    EXPECT_EQ(player->RunningRoutineCount(), r.vr && !r.daydream && !r.shownBefore ? 1u : 0u);
    // At 4.9 s the key must still be unwritten, and at 5.1 s it must be stored: it is saved when
    // the five seconds end, not when the tutorial appears.
    Seconds(4.9);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerController::TUTORIAL_SHOWN_KEY, 0), r.shownBefore ? 1 : 0);
    Seconds(0.2);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerController::TUTORIAL_SHOWN_KEY, 0), r.stored);
  }
}

// What the run tells its listeners (the HUD, in the scene), in order: the score as it grows,
// the oxygen as it is set (before clamping), the alert going on and off, and the end once
// with the final score, before the run summary; a listener gone hears nothing more, and one
// may leave while it is being told something.
TEST_F(PlayerTest, RunListenersHearScoreOxygenTheAlertAndTheEndOnce) {
  struct Recorder final : RunListener {
    std::vector<std::string> heard;
    const std::vector<RunSummary>* summaries = nullptr;
    RunSource* leaveFrom = nullptr;  // set: leaves at the run's end
    void OnScoreChanged(int score) override { heard.push_back("score " + std::to_string(score)); }
    void OnOxygenChanged(float oxygen) override { heard.push_back("oxygen " + std::to_string(static_cast<int>(oxygen))); }
    void OnOxygenAlertChanged(bool on) override { heard.push_back(on ? "alert on" : "alert off"); }
    void OnTutorialShown(bool shown) override { heard.push_back(shown ? "tutorial" : "tutorial off"); }
    void OnRunOver(int finalScore) override {
      heard.push_back("over " + std::to_string(finalScore) + " after " + std::to_string(summaries->size()) + " summaries");
      if (leaveFrom) leaveFrom->RemoveRunListener(this);
    }
  };
  Track();
  Recorder first, second;
  first.summaries = second.summaries = &summaries;
  player->AddRunListener(&first);
  player->AddRunListener(&first);  // once only
  player->AddRunListener(&second);
  EXPECT_EQ(player->RunListenerCount(), 2u);
  player->score = 0;  // no frame runs: only what the test does is told
  player->coinPoints = 10;
  player->OnCoinCollected();
  player->SetOxygenValue(150);
  player->SetOxygenValue(30);
  player->SetOxygenValue(100);
  first.leaveFrom = player;
  player->GameOver(true);
  player->GameOver(false);  // a second ending is not told
  const std::vector<std::string> expected{"score 10",        "oxygen 150", "oxygen 30", "alert on", "oxygen 100",
                                          "alert off",       "over 10 after 0 summaries"};
  EXPECT_EQ(first.heard, expected);
  EXPECT_EQ(second.heard, expected) << "the second listener is told even though the first left meanwhile";
  EXPECT_EQ(player->RunListenerCount(), 1u);
  player->RemoveRunListener(&second);
  player->OnCoinCollected();
  player->SetOxygenValue(20);
  EXPECT_EQ(second.heard.size(), expected.size()) << "a listener gone hears nothing more";
  ASSERT_EQ(summaries.size(), 1u);
}

// The run's look, what a player stand-in reads of it, follows the run as it goes: the oxygen
// as it drains (run state that no scene file sets), the level's speed after a level-up, and
// the scene's bounds and tilt strength.
TEST_F(PlayerTest, TheRunsLookFollowsTheRun) {
  Track();
  player->minBounds = {-5, 2};
  player->maxBounds = {5, 8};
  player->tiltSensitivity = 3;
  Seconds(1);
  RunLook look = player->Look();
  EXPECT_NEAR(look.oxygen, 95, 0.1f) << "drained, as the HUD shows it";
  EXPECT_EQ(look.minBounds, (Vector2{-5, 2}));
  EXPECT_EQ(look.maxBounds, (Vector2{5, 8}));
  EXPECT_FLOAT_EQ(look.tiltSensitivity, 3);
  EXPECT_FLOAT_EQ(look.levelSpeed, player->targetSpeed);
  player->score = static_cast<float>(player->scoreStep) + 1;
  player->CheckDifficulty();
  EXPECT_FLOAT_EQ(player->Look().levelSpeed, look.levelSpeed + player->speedIncrease) << "a level-up flies faster";
  player->SetOxygenValue(12);
  EXPECT_FLOAT_EQ(player->Look().oxygen, 12);
}

TEST_F(PlayerTest, OxygenDrainsAlertsBelow40AndAPickUpStopsTheAlertAtOnce) {
  Track();
  Seconds(1);
  EXPECT_NEAR(player->oxygen, 95, 0.1f) << "5 a second";
  // No frame is stepped between these calls and their checks, so the alert flag and its sound must
  // change inside SetOxygenValue itself.
  player->SetOxygenValue(39);
  EXPECT_TRUE(player->oxygenAlertActive);
  EXPECT_TRUE(player->oxygenAudio->isPlaying()) << "the alert sound";
  player->SetOxygenValue(150);
  EXPECT_FLOAT_EQ(player->oxygen, 100) << "clamped";
  EXPECT_FALSE(player->oxygenAlertActive);
  EXPECT_FALSE(player->oxygenAudio->isPlaying());
  player->SetOxygenValue(-5);
  EXPECT_FLOAT_EQ(player->oxygen, 0);
}

// The alert runs strictly below 40: exactly 40 is no alert, and raising the oxygen to
// exactly 40 stops a running one.
TEST_F(PlayerTest, OxygenAlertStartsStrictlyBelow40) {
  Track();
  player->gameOver = true;  // oxygen moves only by hand here
  const struct {
    float from, to;
    bool alert;
  } rows[] = {{100, 40, false}, {100, 39.99f, true}, {39, 40, false}, {39, 39.5f, true}, {100, 40.01f, false}};
  for (const auto& r : rows) {
    player->SetOxygenValue(r.from);
    player->SetOxygenValue(r.to);
    EXPECT_EQ(player->oxygenAlertActive, r.alert) << r.from << " -> " << r.to;
    EXPECT_EQ(player->oxygenAudio->isPlaying(), r.alert) << r.from << " -> " << r.to;
    player->SetOxygenValue(100);
    ASSERT_FALSE(player->oxygenAlertActive);
  }
}

TEST_F(PlayerTest, OxygenOutEndsTheRunOnTheNextFrameWithTheNoOxygenSound) {
  Track();
  // At 60 a second the tank of 100 is empty after about 1.67 s, or 100 frames, well inside the
  // limit of 200 and in line with the run time check below.
  player->reduceOxygen = 60;
  ASSERT_TRUE(engine->RunUntil([&] { return player->oxygen <= 0; }, 200));
  EXPECT_FALSE(player->gameOver) << "the frame that empties the tank does not end the run";
  engine->Step();
  ASSERT_TRUE(player->gameOver);
  EXPECT_FALSE(player->mainAudio->isPlaying()) << "no hit sound";
  EXPECT_TRUE(player->oxygenAudio->isPlaying());
  EXPECT_FALSE(player->playerJet->gameObject()->activeSelf());
  EXPECT_FALSE(player->modules->activeSelf());
  EXPECT_TRUE(player->gameOverText->activeSelf());
  EXPECT_FLOAT_EQ(player->speed, 0);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].cause, "oxygen");
  EXPECT_EQ(summaries[0].mode, "normal");
  EXPECT_EQ(summaries[0].score, static_cast<int>(player->score));
  EXPECT_EQ(GamePlayGameoverScreen::Score(), static_cast<int>(player->score));
  EXPECT_NEAR(summaries[0].seconds, player->RunSeconds(), 1e-6f);
  EXPECT_GT(summaries[0].seconds, 1.5f);
  // The run stays stopped: score and run time no longer move.
  const float score = player->score;
  // Another second of frames would add to the score or raise a second summary if the ended run
  // were still being updated.
  Seconds(1);
  EXPECT_FLOAT_EQ(player->score, score);
  EXPECT_EQ(summaries.size(), 1u);
}

TEST_F(PlayerTest, FrontalHitEndsAtOnceAndASecondEndingIsIgnored) {
  Track();
  Seconds(0.5);
  player->OnObstacleHit(ColliderType::FrontCollider, Volume(ColliderType::FrontCollider));
  EXPECT_TRUE(player->gameOver);
  EXPECT_FALSE(Volume(ColliderType::FrontCollider)->enabled());
  EXPECT_TRUE(player->mainAudio->isPlaying()) << "the hit sound";
  EXPECT_FALSE(player->oxygenAudio->isPlaying()) << "no no-oxygen sound";
  // The run has already ended by a hit, so this call must change nothing: no second sound, no
  // second summary, and the cause stays "hit".
  player->GameOver(false);
  engine->Step();
  EXPECT_FALSE(player->oxygenAudio->isPlaying()) << "the second ending did nothing";
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].cause, "hit");
}

// A crash reads at once: the hit sound, a flash and a vignette, bubbles at the nose and, on
// the screen, a shake of the view big enough to see; the run stops at once (speed 0) while
// the jet tumbles off the obstacle for about a second, the stopped track still in view, and
// then both are hidden. In VR the view neither moves nor turns: the flash and vignette say it.
TEST_F(PlayerTest, AFrontalCrashFlashesShakesTheScreenAndTumblesTheJetForASecond) {
  for (bool vr : {false, true}) {
    TearDown();
    SetUp();
    moduleObjects.clear();
    MakeTrack(8);
    player->vr = vr;
    WithHitEffects();
    engine->Step();
    Seconds(0.5);
    const Vector3 jetAt = player->playerJet->localPosition();
    player->OnObstacleHit(ColliderType::FrontCollider, Volume(ColliderType::FrontCollider));
    ASSERT_TRUE(player->gameOver) << vr;
    EXPECT_TRUE(player->mainAudio->isPlaying()) << "the hit sound, " << vr;
    EXPECT_GT(player->viewEffects->FlashAlpha(), 0.3f) << vr;
    EXPECT_GT(player->viewEffects->VignetteAlpha(), 0.8f) << vr;
    EXPECT_TRUE(player->crashBurst->isPlaying()) << vr;
    EXPECT_TRUE(player->modules->activeSelf()) << "the obstacle hit stays in view, " << vr;
    EXPECT_FLOAT_EQ(player->speed, 0) << vr;
    EXPECT_TRUE(player->playerJet->gameObject()->activeSelf()) << "the jet stays to tumble, " << vr;

    const Sway shake = Watch(0.3);
    if (vr) {
      EXPECT_LT(shake.moved, 1e-4f) << "no jolt of the head in VR";
      EXPECT_LT(shake.turned, 1e-3f) << "no roll or pitch of the view in VR";
    } else {
      EXPECT_GT(shake.moved, 0.35f) << "a shake a player sees";
      EXPECT_GE(shake.framesAway, 12) << "for long enough to see it (a fifth of a second at least)";
      EXPECT_LT(shake.turned, 1e-3f) << "the screen shakes, it does not turn";
    }
    EXPECT_GT(player->viewEffects->VignetteAlpha(), 0) << vr;
    EXPECT_GT((player->playerJet->localPosition() - jetAt).Magnitude(), 0.5f) << "knocked back, " << vr;
    Seconds(0.55);  // 0.85 s after the hit
    ASSERT_TRUE(player->playerJet->gameObject()->activeSelf()) << "still tumbling, " << vr;
    EXPECT_TRUE(player->modules->activeSelf()) << vr;
    EXPECT_EQ(player->viewEffects->FlashAlpha(), 0) << "the flash is over, " << vr;
    // What drifts into reach during the tumble no longer counts: the run has been reported.
    const float score = player->score;
    const float oxygen = player->oxygen;
    player->OnCoinCollected();
    player->OnOxygenCollected();
    player->OnBoostCollected();
    EXPECT_FLOAT_EQ(player->score, score) << vr;
    EXPECT_FLOAT_EQ(player->oxygen, oxygen) << vr;
    EXPECT_FALSE(player->boostActive) << vr;
    Seconds(0.25);
    EXPECT_FALSE(player->playerJet->gameObject()->activeSelf()) << "hidden after about a second, " << vr;
    EXPECT_FALSE(player->modules->activeSelf()) << "the track goes with it, " << vr;
    EXPECT_EQ(player->viewEffects->VignetteAlpha(), 0) << vr;
  }
}

// Any other stop (leaving VR play for the menu) hides the jet at once, also mid-tumble.
TEST_F(PlayerTest, StopGameHidesTheJetAtOnceUnlessACrashTumblesIt) {
  Track();
  player->StopGame();
  EXPECT_FALSE(player->playerJet->gameObject()->activeSelf());
  EXPECT_TRUE(player->gameOver);
  EXPECT_FALSE(player->modules->activeSelf());

  TearDown();
  SetUp();
  moduleObjects.clear();
  Track();
  player->OnObstacleHit(ColliderType::FrontCollider, Volume(ColliderType::FrontCollider));
  Seconds(0.3);
  ASSERT_TRUE(player->playerJet->gameObject()->activeSelf());
  player->StopGame();
  EXPECT_FALSE(player->playerJet->gameObject()->activeSelf()) << "the menu does not wait for the tumble";
  EXPECT_FALSE(player->modules->activeSelf());
  Seconds(1);
  EXPECT_FALSE(player->playerJet->gameObject()->activeSelf());
}

// A graze: its sound, the push and a short shake on the screen with a light vignette; in
// VR the vignette alone (the push slides the head sideways, as before, but never up, down or
// round).
TEST_F(PlayerTest, AFlankGrazeShakesBrieflyBesideItsSoundAndPush) {
  for (bool vr : {false, true}) {
    TearDown();
    SetUp();
    moduleObjects.clear();
    MakeTrack(8);
    player->vr = vr;
    WithHitEffects();
    engine->Step();
    player->OnObstacleHit(ColliderType::RightCollider, Volume(ColliderType::RightCollider));
    EXPECT_TRUE(player->mainAudio->isPlaying()) << vr;
    EXPECT_GT(player->viewEffects->VignetteAlpha(), 0.4f) << vr;
    EXPECT_EQ(player->viewEffects->FlashAlpha(), 0) << "a flash is for a crash, " << vr;
    const Sway shake = Watch(0.3);
    if (vr) {
      EXPECT_LT(shake.movedY, 1e-4f) << vr;
      EXPECT_LT(shake.turned, 1e-3f) << vr;
    } else {
      EXPECT_GT(shake.movedY, 0.08f) << "the push is sideways: up and down is the shake";
      EXPECT_LT(shake.turned, 1e-3f);
    }
    Seconds(0.3);
    EXPECT_EQ(player->viewEffects->VignetteAlpha(), 0) << "short, " << vr;
    EXPECT_NEAR(player->playerCam->position().y, 4 + 0, 0.02f) << "the shake ends where it began, " << vr;
    Seconds(0.6);
    EXPECT_NEAR(player->transform()->position().x, -5, 0.05f) << "the push as before, " << vr;
    EXPECT_FALSE(player->gameOver);
  }
}

TEST_F(PlayerTest, FlankHitPushesFiveUnitsOverASecondAndTheVolumeReportsAgainAfterAQuarter) {
  const struct {
    ColliderType type;
    float dx;
  } rows[] = {{ColliderType::RightCollider, -5}, {ColliderType::LeftCollider, 5}};
  for (const auto& r : rows) {
    TearDown();
    SetUp();
    moduleObjects.clear();
    Track();
    Collider* volume = Volume(r.type);
    player->OnObstacleHit(r.type, volume);
    EXPECT_FALSE(volume->enabled());
    // The waits add up to 0.2, 0.3 and 1.1 s after the hit: before and after the volume comes back
    // at 0.25 s, then past the end of the one-second push.
    Seconds(0.2);
    EXPECT_FALSE(volume->enabled());
    Seconds(0.1);
    EXPECT_TRUE(volume->enabled()) << "reports again 0.25 s after the hit";
    Seconds(0.8);
    EXPECT_NEAR(player->transform()->position().x, r.dx, 0.05f);
    EXPECT_FALSE(player->gameOver);
  }
}

TEST_F(PlayerTest, HitWhileMovementIsBlockedOnlyDisablesTheVolume) {
  Track();
  player->blockMovement = true;
  Collider* volume = Volume(ColliderType::LeftCollider);
  player->OnObstacleHit(ColliderType::LeftCollider, volume);
  // 1.2 s outlasts both the quarter second before a volume normally reports again and the full
  // second of a push, so neither can still be pending.
  Seconds(1.2);
  EXPECT_FALSE(volume->enabled()) << "stays disabled";
  EXPECT_NEAR(player->transform()->position().x, 0, 1e-4f);
  player->OnObstacleHit(ColliderType::FrontCollider, Volume(ColliderType::FrontCollider));
  // Even a frontal hit, which normally ends the run at once, is ignored while movement is blocked.
  EXPECT_FALSE(player->gameOver);
}

TEST_F(PlayerTest, BoostFreezesSteeringKeepsOxygenAndShowsModulesWithoutObstacles) {
  Track(10);
  player->SetOxygenValue(30);
  player->playerCam->set_localEulerAngles({10, 40, 0});
  player->OnBoostCollected();
  EXPECT_TRUE(player->boostActive);
  EXPECT_TRUE(player->blockMovement);
  EXPECT_FLOAT_EQ(player->oxygen, 100);
  EXPECT_FLOAT_EQ(player->speed, 100);
  EXPECT_FALSE(jetBody->detectCollisions);
  EXPECT_TRUE(player->boostParticle->activeSelf());
  EXPECT_EQ(player->playerCam->localEulerAngles(), Vector3(0, 0, 0)) << "normal mode levels the view";
  std::vector<GameObject*> shownDuringBoost;
  GameObject* last = manager->lastModule;
  // Stops about 0.1 s before the five-second boost ends. A change of lastModule marks a module
  // newly placed on the track, which is how the modules laid out during the boost are collected.
  for (int f = 0; f < 60 * 4.9; ++f) {
    engine->Step();
    if (manager->lastModule != last) shownDuringBoost.push_back(last = manager->lastModule);
  }
  EXPECT_FLOAT_EQ(player->oxygen, 100) << "no drain while boosting";
  // Score grows by speed / 3 a second, so 4.9 s at 100 gives about 163.
  EXPECT_NEAR(player->score, 100.0f / 3 * 4.9f, 1.0f);
  ASSERT_GE(shownDuringBoost.size(), 5u) << "the world moves at 100";
  std::vector<GameObject*> shownAfter;
  for (int f = 0; f < 60 * 1.2; ++f) {
    engine->Step();
    if (manager->lastModule != last) shownAfter.push_back(last = manager->lastModule);
  }
  EXPECT_FALSE(player->boostActive);
  EXPECT_FALSE(player->blockMovement);
  EXPECT_TRUE(jetBody->detectCollisions);
  EXPECT_FALSE(player->boostParticle->activeSelf());
  EXPECT_NEAR(player->speed, player->targetSpeed, 0.01f) << "recomputed by the movement step";
  int stillOnTrack = 0;
  for (GameObject* m : shownDuringBoost) {
    // Modules are pooled, so one laid out during the boost may since have been hidden, or placed
    // again with its obstacles. Only those still standing as the boost left them are checked.
    if (!m->activeSelf() || std::find(shownAfter.begin(), shownAfter.end(), m) != shownAfter.end()) continue;
    ++stillOnTrack;
    EXPECT_FALSE(m->GetChild(ModuleController::OBSTACLES_CHILD)->activeSelf()) << m->name;
  }
  EXPECT_GE(stillOnTrack, 1);
  for (GameObject* m : shownAfter) EXPECT_TRUE(m->GetChild(ModuleController::OBSTACLES_CHILD)->activeSelf());
}

TEST_F(PlayerTest, OverlappingBoostsEachEndFiveSecondsAfterTheirStart) {
  Track();
  player->OnBoostCollected();
  Seconds(2);
  player->OnBoostCollected();
  // The boosts start at 0 and 2 s, so they end at 5 and 7 s. This wait reaches 5.05 s, and the
  // later ones reach 6.95 and 7.05 s, on either side of the second end.
  Seconds(3.05);
  EXPECT_FALSE(player->boostActive) << "the first one's end clears the state";
  EXPECT_FALSE(player->blockMovement);
  EXPECT_TRUE(jetBody->detectCollisions);
  player->boostActive = true;  // what the second routine's end will clear
  Seconds(1.9);
  EXPECT_TRUE(player->boostActive);
  Seconds(0.1);
  EXPECT_FALSE(player->boostActive) << "the second one's end clears it again";
  EXPECT_EQ(player->BoostsCollected(), 2);
}

// A boost lasts 5 s of game time: a pause in the middle (time scale 0) holds it, however
// long the pause lasts on the clock.
TEST_F(PlayerTest, APauseDuringABoostHoldsItsFiveSeconds) {
  Track();
  player->OnBoostCollected();
  Seconds(2);
  engine->clock().SetTimeScale(0);
  Seconds(6);  // paused for longer than a whole boost
  EXPECT_TRUE(player->boostActive) << "the pause holds the boost";
  EXPECT_TRUE(player->blockMovement);
  engine->clock().SetTimeScale(1);
  Seconds(2.9);
  EXPECT_TRUE(player->boostActive) << "2 s before the pause and 2.9 s after it";
  Seconds(0.2);
  EXPECT_FALSE(player->boostActive) << "ends 5 s of game time after its start";
  EXPECT_FALSE(player->blockMovement);
}

TEST_F(PlayerTest, LevelUpLimitsAndTheShrinkingCoinValue) {
  Track();
  player->gameOver = true;  // the score moves only by hand here
  // Sets the score and reports a passed module, since the level-up check runs in OnModulePassed
  // and compares the gain since the last level with scoreStep.
  auto pass = [&](float score) {
    player->score = score;
    player->OnModulePassed();
  };
  pass(100);
  EXPECT_EQ(player->currentLevel, 0) << "a gain of exactly 100 is not more than the step";
  pass(100.5f);
  EXPECT_EQ(player->currentLevel, 1);
  EXPECT_EQ(player->scoreStep, 5);
  EXPECT_FLOAT_EQ(player->coinPoints, 0.4f) << "kept as designed: the coin value shrinks";
  EXPECT_FLOAT_EQ(player->targetSpeed, 21);
  EXPECT_FLOAT_EQ(player->reduceOxygen, 6);
  EXPECT_FLOAT_EQ(player->coinChance, 0.95f);
  pass(105.5f);
  EXPECT_EQ(player->currentLevel, 1) << "exactly the step is not enough";
  pass(105.6f);
  EXPECT_EQ(player->currentLevel, 2);
  EXPECT_EQ(player->scoreStep, 0) << "0.25 rounds to 0";
  float score = 105.6f;
  // With the step at 0 any gain is enough, so the ten passes of 0.5 raise one level each, from 2
  // to 12.
  for (int level = 3; level <= 12; ++level) pass(score += 0.5f);
  EXPECT_EQ(player->currentLevel, 12);
  EXPECT_NEAR(player->coinChance, 0.4f, 1e-5f);
  for (int i = 0; i < 20; ++i) pass(score += 1000);
  EXPECT_EQ(player->currentLevel, 20) << "never past maxLevel";
  EXPECT_FLOAT_EQ(player->targetSpeed, 40);
  EXPECT_FLOAT_EQ(player->reduceOxygen, 25);
  // The chance loses 0.05 a level from 1 and reaches 0.4 at level 12; eight more levels leave it
  // there, so 0.4 is its floor.
  EXPECT_NEAR(player->coinChance, 0.4f, 1e-5f);
  EXPECT_GT(player->coinPoints, 0);
  // Passes are counted whether or not they raise the level: 4 single ones, 10 in the first loop
  // and 20 in the second.
  EXPECT_EQ(player->ModulesPassed(), 34);
}

TEST_F(PlayerTest, ScoreGrowsWithSpeedAndCoins) {
  Track();
  Seconds(3);
  // At speed 20 the score gains 20 / 3 a second, so about 20 after three seconds.
  EXPECT_NEAR(player->score, 20.0f / 3 * 3, 0.5f);
  const float before = player->score;
  player->OnCoinCollected();
  EXPECT_FLOAT_EQ(player->score, before + 10);
  EXPECT_EQ(player->CoinsCollected(), 1);
}

TEST_F(PlayerTest, FlyingTheTrackCollectsCoinsAndCrashesIntoAnObstacleAhead) {
  ModuleSpec spec;
  spec.markerX = 0;    // coins and oxygen on the player's line
  spec.obstacleX = 0;  // and a boulder in the way on every module after the first six
  Track(8, spec);
  ASSERT_TRUE(engine->RunUntil([&] { return player->gameOver; }, 60 * 20));
  ASSERT_EQ(summaries.size(), 1u);
  const RunSummary& s = summaries[0];
  EXPECT_EQ(s.cause, "hit") << "the hit volume met the boulder";
  EXPECT_GE(s.coins, 3) << "the pick-up volume took the coins on the way";
  EXPECT_GE(s.oxygen, 2);
  EXPECT_EQ(s.coins, player->CoinsCollected());
  EXPECT_EQ(s.modulesPassed, player->ModulesPassed());
  EXPECT_GE(s.modulesPassed, 1);
  // The summary must carry the same high score that was stored in the preferences, so the two
  // cannot disagree on the game-over screen.
  EXPECT_EQ(s.highScore, engine::PlayerPrefs::GetInt("highScore", 0));
  EXPECT_EQ(s.level, player->currentLevel);
  EXPECT_FALSE(Volume(ColliderType::FrontCollider)->enabled());
}

// A kill -9 right after a run must not lose the best its report line announced: the new
// best is on disk, not only in memory, by the time the run's end is announced.
TEST_F(PlayerTest, ANewBestIsOnDiskWhenTheRunsEndIsAnnounced) {
  ASSERT_TRUE(engine::PlayerPrefs::SetInt(GamePlayGameoverScreen::HIGH_SCORE_KEY, 1));
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  std::vector<int> onDisk;
  const int sub = RunEvents::OnRunEnded().Add([&](const RunSummary&) {
    engine::PrefsStore disk(engine::PlayerPrefs::FilePath());  // what a restart after a kill would read
    onDisk.push_back(disk.GetInt(GamePlayGameoverScreen::HIGH_SCORE_KEY, -1));
  });
  ModuleSpec spec;
  spec.obstacleX = 0;
  Track(8, spec);
  ASSERT_TRUE(engine->RunUntil([&] { return player->gameOver; }, 60 * 20));
  RunEvents::OnRunEnded().Remove(sub);
  ASSERT_EQ(summaries.size(), 1u);
  ASSERT_EQ(onDisk.size(), 1u);
  const int finalScore = static_cast<int>(player->score);
  ASSERT_GT(finalScore, 1) << "the run must beat the stored best for this test";
  EXPECT_EQ(summaries[0].highScore, finalScore) << "the report announces the new best";
  EXPECT_EQ(onDisk[0], finalScore) << "and it is already saved when announced";
  EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
}

}  // namespace
}  // namespace runner_test
