// InGameUIManager: the score texts and bars of each mode, the oxygen bar alert, the VR
// tutorial panels, pause and resume (by button and by Back pressed this frame), game over,
// the high score, and leaving for the menu in normal mode and from VR (warning or ad path).
#include "game/hud/in_game_ui_manager.h"

#include <gtest/gtest.h>

#include "framework/ads/universal_ads.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "game/misc/vr_pause_script.h"
#include "tests/game/hud/hud_fixture.h"

namespace hud_test {
namespace {

using HudTest = HudFixture;

// One framework serves both rows, so what the first HUD leaves behind in the process is still
// there for the second. That is why the reticle list is emptied and the VR HUD switched off before
// the normal one is built.
TEST_F(HudTest, ScoreTextsAndBarsFollowTheMode) {
  StartFramework();
  const struct {
    bool vr;
    const char* expected;
  } rows[] = {{true, "Score: 42"}, {false, "Score:\n42"}};
  for (const auto& r : rows) {
    MakeHud(r.vr);
    EXPECT_EQ(hud->vrCanvas->activeSelf(), r.vr);
    EXPECT_EQ(hud->normalCanvas->activeSelf(), !r.vr);
    EXPECT_EQ(rotation->enabled(), !r.vr) << "the drag camera runs in normal mode";
    // ReticleRuntime writes into the fixture's `reticle` vector. The normal row expects it empty,
    // so a HUD that touches the reticle at all outside VR fails here, even if it asks for the same
    // state.
    EXPECT_EQ(reticle, r.vr ? std::vector<bool>{false} : std::vector<bool>{}) << "VR play hides the reticle";
    reticle.clear();
    hud->ChangeScore(42);
    EXPECT_EQ((r.vr ? hud->vrScore : hud->normalScore)->text, r.expected);
    EXPECT_TRUE((r.vr ? hud->normalScore : hud->vrScore)->text.empty()) << "the other mode's label is left alone";
    // The HUD takes a percentage and the slider holds a fraction: 25 becomes 25 / 100 = 0.25.
    hud->SetOxygenBarValue(25);
    Slider* bar = r.vr ? hud->vrOxygenBar : hud->normalOxygenBar;
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    hud->OnOxygenAlert(true);
    EXPECT_TRUE(bar->transform()->parent()->gameObject()->GetComponent<Animator>()->GetBool("oxygenBarAlert"));
    hud->OnOxygenAlert(false);
    EXPECT_FALSE(bar->transform()->parent()->gameObject()->GetComponent<Animator>()->GetBool("oxygenBarAlert"));
    hud->gameObject()->SetActive(false);
  }
}

// The oxygen alert is more than a pulse: the bar's fill turns red and a "Low oxygen!" label
// shows by the bar of the mode played, and both go back when the alert ends.
TEST_F(HudTest, OxygenAlertTurnsTheBarRedAndShowsItsLabel) {
  StartFramework();
  for (bool vr : {false, true}) {
    MakeHud(vr);
    const Color own{0.3f, 0.85f, 1, 0.95f};
    Image* fills[2] = {};
    GameObject* labels[2] = {};
    int i = 0;
    for (Slider* bar : {hud->vrOxygenBar, hud->normalOxygenBar}) {
      GameObject* fill = Child(bar->gameObject(), "Fill");
      bar->fillRect = fill->AddComponent<RectTransform>();
      fills[i] = fill->AddComponent<Image>();
      fills[i]->color = own;
      labels[i] = Child(bar->transform()->parent()->gameObject(), "OxygenLow");
      labels[i]->SetActive(false);
      ++i;
    }
    hud->vrOxygenLow = labels[0];
    hud->normalOxygenLow = labels[1];
    const int played = vr ? 0 : 1, other = vr ? 1 : 0;
    hud->OnOxygenAlert(true);
    EXPECT_EQ(fills[played]->color, InGameUIManager::OXYGEN_ALERT_FILL) << vr;
    EXPECT_TRUE(labels[played]->activeSelf()) << vr;
    EXPECT_EQ(fills[other]->color, own) << "the other mode's bar is left alone, " << vr;
    EXPECT_FALSE(labels[other]->activeSelf()) << vr;
    hud->OnOxygenAlert(true);  // the alert repeats while the sound restarts
    hud->OnOxygenAlert(false);
    EXPECT_EQ(fills[played]->color, own) << "its own colour back, " << vr;
    EXPECT_FALSE(labels[played]->activeSelf()) << vr;
    hud->gameObject()->SetActive(false);
  }
}

TEST_F(HudTest, TutorialHidesTheVRScoreAndOxygenPanelsMeanwhile) {
  StartFramework();
  MakeHud(true);
  hud->ShowTutorial(true);
  EXPECT_TRUE(hud->vrTutorial->activeSelf());
  // A label's own activeSelf says nothing about a hidden parent, so the check climbs to the panel
  // that Label() wrapped round it.
  EXPECT_FALSE(hud->vrScore->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(hud->vrOxygenBar->transform()->parent()->gameObject()->activeSelf());
  hud->ShowTutorial(false);
  EXPECT_FALSE(hud->vrTutorial->activeSelf());
  EXPECT_TRUE(hud->vrScore->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(HudTest, BackTogglesPauseOnlyWhenPressedThisFrame) {
  StartFramework();
  MakeHud(false);
  input().FeedKey(KeyCode::Escape, true);
  engine->Step();
  EXPECT_TRUE(hud->IsPaused());
  EXPECT_EQ(engine->clock().TimeScale(), 0);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_FALSE(rotation->enabled());
  // Nine is odd: if a held key toggled once a frame, nine toggles starting from paused would end
  // unpaused and fail the next check, where an even number would come back to paused and hide the
  // mistake.
  engine->Run(9);  // Escape held: no toggling every frame
  EXPECT_TRUE(hud->IsPaused());
  input().FeedKey(KeyCode::Escape, false);
  engine->Step();
  TapBack();
  EXPECT_FALSE(hud->IsPaused());
  EXPECT_EQ(engine->clock().TimeScale(), 1) << "the saved time scale is restored";
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(rotation->enabled());
}

TEST_F(HudTest, PauseButtonsAndGameOverRefusesPause) {
  StartFramework();
  EventSystem* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  MakeHud(false);
  hud->OnPauseClicked();
  ASSERT_NE(es->currentSelectedGameObject(), nullptr) << "keyboard and gamepad reach the pause menu";
  EXPECT_EQ(es->currentSelectedGameObject()->name, "ResumeButton");
  hud->OnResumeClicked();
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "Submit no longer reaches the hidden menu";
  // With a scale other than 1, resuming has to bring back the saved value; writing a fixed 1 would
  // fail. 0.5 is exact in both float and double, so the plain EXPECT_EQ below holds.
  engine->clock().SetTimeScale(0.5);
  hud->OnPauseClicked();
  EXPECT_FLOAT_EQ(hud->currentTimeScale, 0.5f);
  hud->OnResumeClicked();
  EXPECT_EQ(engine->clock().TimeScale(), 0.5);
  hud->OnGameOver();
  EXPECT_FALSE(rotation->enabled());
  EXPECT_FALSE(hud->pauseButton->activeSelf());
  EXPECT_FALSE(hud->normalScore->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(hud->normalOxygenBar->transform()->parent()->gameObject()->activeSelf());
  TapBack();
  EXPECT_FALSE(hud->IsPaused()) << "after game over Back does nothing in normal mode";
  EXPECT_NE(ActiveScene(), "MainMenu") << "and does not leave";
}

// In VR the pause pad (out while the player looks down) pauses under the VR pause panel;
// the reticle shows while either is out. A second pause while paused would save the
// paused scale 0 for the resume; leaving from the pause ends it, or the notice's wait in
// game time would never end.
TEST_F(HudTest, InVRThePadPausesUnderThePanelAndLeavingFromThePauseEndsIt) {
  StartFramework();
  EventSystem* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  MakeHud(true);
  engine->Step();
  VrPauseScript* pause = hud->vrPause;
  EXPECT_EQ(pause->vrStatic, player->transform()) << "out in the world it stays with the player";
  pause->vrStatic = GameObject::Create("World")->transform();  // this test's player sleeps
  reticle.clear();
  pause->Detach();  // the player looks down
  engine->Step();
  EXPECT_EQ(reticle, std::vector<bool>{true}) << "the reticle shows over the pad";
  engine->clock().SetTimeScale(0.5);
  hud->OnPauseClicked();
  EXPECT_TRUE(hud->IsPaused());
  EXPECT_TRUE(hud->vrPauseMenu->activeSelf());
  EXPECT_FALSE(hud->pauseMenu->activeSelf()) << "the screen's pause menu stays hidden";
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "in VR the gaze points";
  EXPECT_FALSE(pause->gameObject()->activeSelf()) << "no pad while paused";
  EXPECT_EQ(engine->clock().TimeScale(), 0);
  hud->OnPauseClicked();  // a second click while paused
  EXPECT_FLOAT_EQ(hud->currentTimeScale, 0.5f);
  engine->Step();
  EXPECT_EQ(reticle, std::vector<bool>{true}) << "still shown over the panel";
  hud->OnResumeClicked();
  EXPECT_EQ(engine->clock().TimeScale(), 0.5) << "the speed before the pause";
  EXPECT_FALSE(hud->vrPauseMenu->activeSelf());
  EXPECT_TRUE(pause->gameObject()->activeSelf());
  EXPECT_FALSE(rotation->enabled()) << "in VR the head turns the camera, not a drag";
  pause->Attach();  // looking ahead again
  engine->Step();
  EXPECT_EQ(reticle, (std::vector<bool>{true, false}));

  hud->OnPauseClicked();
  hud->OnMainMenuClicked();
  EXPECT_FALSE(hud->IsPaused());
  EXPECT_EQ(engine->clock().TimeScale(), 0.5);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(hud->vrWarning->activeSelf());
  EXPECT_FALSE(pause->gameObject()->activeSelf()) << "no pause while leaving";
  hud->OnPauseClicked();
  EXPECT_FALSE(hud->IsPaused()) << "refused while leaving";
  EXPECT_EQ(reticle.back(), false);
  engine->RunFor(3.1 / 0.5);
  EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu") << "the notice's wait ends";
}

TEST_F(HudTest, InVRGameOverPutsAwayAPadThatIsOut) {
  StartFramework();
  MakeHud(true);
  engine->Step();
  hud->vrPause->vrStatic = GameObject::Create("World")->transform();
  hud->vrPause->Detach();
  engine->Step();
  reticle.clear();
  hud->OnGameOver();
  EXPECT_FALSE(hud->vrCanvas->activeSelf());
  EXPECT_FALSE(hud->vrPause->gameObject()->activeInHierarchy()) << "a pad out in the world left the canvas";
  EXPECT_EQ(reticle, std::vector<bool>{false});
  hud->OnPauseClicked();
  EXPECT_FALSE(hud->IsPaused());
}

// Game over and pause have one order: game over closes a pause that is up (panel away,
// time and sound back as before the pause), and a pause after it is refused.
TEST_F(HudTest, GameOverClosesAPauseAndGivesTimeBack) {
  StartFramework();
  for (bool vr : {false, true}) {
    MakeHud(vr);
    engine->clock().SetTimeScale(0.5);
    hud->OnPauseClicked();
    ASSERT_TRUE(hud->IsPaused()) << vr;
    hud->OnGameOver();
    EXPECT_FALSE(hud->IsPaused()) << vr;
    EXPECT_FALSE(hud->pauseMenu->activeSelf()) << vr;
    EXPECT_FALSE(hud->vrPauseMenu->activeSelf()) << vr;
    EXPECT_EQ(engine->clock().TimeScale(), 0.5) << "the speed before the pause, " << vr;
    EXPECT_FALSE(AudioListener::pause()) << vr;
    EXPECT_FALSE(rotation->enabled()) << "no drag camera after the run, " << vr;
    hud->OnPauseClicked();
    EXPECT_FALSE(hud->IsPaused()) << "refused after game over, " << vr;
    EXPECT_EQ(engine->clock().TimeScale(), 0.5) << vr;
    hud->gameObject()->SetActive(false);
    engine->clock().SetTimeScale(1);
  }
}

// The HUD hears the run from the player controller it names: score, oxygen and its alert,
// and the end with the summary; gone, it no longer listens.
TEST_F(HudTest, ThePlayersRunReachesTheHudThroughItsEvents) {
  StartFramework();
  MakeHud(false);
  EXPECT_EQ(player->RunListenerCount(), 1u);
  player->score = 0;
  player->coinPoints = 15;
  player->OnCoinCollected();
  EXPECT_EQ(hud->normalScore->text, "Score:\n15");
  player->SetOxygenValue(30);
  EXPECT_FLOAT_EQ(hud->normalOxygenBar->value(), 0.3f);
  Animator* pulse = hud->normalOxygenBar->transform()->parent()->gameObject()->GetComponent<Animator>();
  EXPECT_TRUE(pulse->GetBool("oxygenBarAlert"));
  player->SetOxygenValue(100);
  EXPECT_FALSE(pulse->GetBool("oxygenBarAlert"));
  player->GameOver(true);
  EXPECT_TRUE(hud->isGameOver);
  EXPECT_EQ(hud->summaryScore->text, "15");
  EXPECT_FALSE(hud->pauseButton->activeSelf()) << "what belongs to playing is hidden";

  GameObject::Destroy(hud->gameObject());
  engine->Step();
  EXPECT_EQ(player->RunListenerCount(), 0u) << "a HUD gone no longer listens";
  player->SetOxygenValue(50);  // and telling nobody is fine
}

TEST_F(HudTest, SummaryStoresOnlyAHigherScore) {
  StartFramework();
  MakeHud(false);
  // Stored after the HUD woke, so the summary must read the preference when it is called. 120
  // leaves 300 in place, and 450 then replaces it in both the preference and the text.
  PlayerPrefs::SetInt("highScore", 300);
  hud->SetGameSummaryScore(120);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 300);
  EXPECT_EQ(hud->summaryScore->text, "120");
  EXPECT_EQ(hud->summaryHighScore->text, "300");
  hud->SetGameSummaryScore(450);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 450);
  EXPECT_EQ(hud->summaryHighScore->text, "450");
}

TEST_F(HudTest, MainMenuInNormalModeLoadsTheMenuOnce) {
  StartFramework();
  MakeHud(false);
  hud->OnMainMenuClicked();
  // This click arrives while the first is still being carried out, before a frame has run; it must
  // neither cancel the leaving nor send it elsewhere.
  hud->OnMainMenuClicked();
  EXPECT_TRUE(hud->IsLeaving());
  engine->Step();
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(HudTest, LeavingVRPlayTakesTheWarningPathUnlessTheVariableIsExactlyTrue) {
  for (const char* value : {"", "True", "yes", "true"}) {
    TearDown();
    SetUp();
    StartFramework(*value ? std::string(R"({"name": "showAdOnVRExit", "value": ")") + value + "\"}" : "");
    MakeHud(true);
    // No interstitial is ready in a fresh process: even "true" waits for the warning.
    ASSERT_FALSE(UniversalAds::CanShowInterstitial());
    TapBack();
    EXPECT_TRUE(player->gameOver) << "the game stops at once";
    EXPECT_TRUE(hud->vrWarning->activeSelf()) << value;
    EXPECT_FALSE(hud->vrAndAdWarning->activeSelf()) << value;
    TapBack();  // a second Back while leaving starts nothing new
    EXPECT_EQ(hud->RunningRoutineCount(), 1u);
    engine->RunFor(2.8);
    EXPECT_EQ(ApplicationModel::nextScene(), "") << "3 s of game time first";
    engine->RunFor(0.3);
    EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu");
    EXPECT_FALSE(ApplicationModel::showExperienceAd());
    engine->Step();
    EXPECT_EQ(ActiveScene(), "SwitchToNormal");
  }
}

TEST_F(HudTest, RestartShowsTheLoadingScreenInNormalMode) {
  StartFramework();
  MakeHud(false);
  hud->OnRestartClicked();
  EXPECT_TRUE(hud->loadingScreen->activeSelf());
}

TEST_F(HudTest, ControlsHintShowsOnceForAboutSixSecondsInTheFirstNormalRun) {
  StartFramework();
  MakeHud(false);
  EXPECT_TRUE(hud->controlsHint->activeSelf());
  EXPECT_EQ(hud->controlsHint->GetComponentInChildren<Text>()->text, InGameUIManager::CONTROLS_HINT_TEXT);
  engine->RunFor(5.9);
  EXPECT_TRUE(hud->controlsHint->activeSelf());
  engine->RunFor(0.2);
  EXPECT_FALSE(hud->controlsHint->activeSelf());
  hud->gameObject()->SetActive(false);
  // A new HUD object in the same process shows no hint, so the record that it was shown must
  // outlive the object.
  MakeHud(false);  // the next run
  EXPECT_FALSE(hud->controlsHint->activeSelf());
}

}  // namespace
}  // namespace hud_test
