// GamePlayGameoverScreen: 0 without a run, the high score kept or raised, Retry and Menu
// each once for a double click, a second's delay with the ad cube hidden, and Back.
#include "game/hud/game_play_gameover_screen.h"

#include <gtest/gtest.h>

#include "tests/game/hud/hud_fixture.h"

namespace hud_test {
namespace {

using GameOverScreenTest = HudFixture;

// The tests store a best score, set the score of the run where there is one, and only then build
// the screen, because it fills in its texts as it starts. Clicks are sent straight to the buttons
// or handlers, and the engine is run afterwards to let the delayed scene change happen. The screen
// goes away with its scene, so its fields are read before that load. This first test sets no
// score, so the summary shows 0 beside the stored 77.
TEST_F(GameOverScreenTest, OpenedWithoutARunShowsZeroAndTheStoredBest) {
  StartFramework();
  PlayerPrefs::SetInt("highScore", 77);
  MakeScreen();
  EXPECT_EQ(screen->summaryScore->text, "0");
  EXPECT_EQ(screen->summaryHighScore->text, "77");
  EXPECT_TRUE(screen->adCube->activeSelf());
}

TEST_F(GameOverScreenTest, ScoreOfTheRunRaisesOrKeepsTheHighScore) {
  StartFramework();
  const struct {
    // A run of 40 leaves the best at 100, a run of 250 raises it to 250, and 0 against 0 stays 0.
    int stored, score, best;
  } rows[] = {{100, 40, 100}, {100, 250, 250}, {0, 0, 0}};
  for (const auto& r : rows) {
    PlayerPrefs::SetInt("highScore", r.stored);
    GamePlayGameoverScreen::SetScore(r.score);
    MakeScreen();
    EXPECT_EQ(screen->summaryScore->text, std::to_string(r.score));
    EXPECT_EQ(screen->summaryHighScore->text, std::to_string(r.best));
    // The stored value is checked as well as the text, so a new best that is shown but not saved
    // would fail.
    EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), r.best);
    // Put away before the next row builds its own, so two screens are never active together.
    screen->gameObject()->SetActive(false);
  }
}

TEST_F(GameOverScreenTest, DoubleClickOnMenuChangesTheSceneOnceAfterASecond) {
  StartFramework();
  MakeScreen();
  screen->menuButton->onClick.Invoke();
  screen->menuButton->onClick.Invoke();
  // All three clicks come before a frame runs. The first one wins, even against a different
  // button.
  screen->retryButton->onClick.Invoke();
  EXPECT_TRUE(screen->IsChangingScene());
  EXPECT_EQ(screen->RunningRoutineCount(), 1u) << "one scene change, whatever was clicked after";
  EXPECT_FALSE(screen->adCube->activeSelf());
  engine->RunFor(0.9);
  EXPECT_NE(ActiveScene(), "MainMenu");
  // Retry shows the loading screen at once, so a hidden one proves that its click was dropped. It
  // is read now because the screen is gone after the load.
  EXPECT_FALSE(screen->loadingScreen->activeSelf()) << "Retry never ran";
  engine->RunFor(0.2);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

// The click changes the screen at once, not only after the scene change's delay.
TEST_F(GameOverScreenTest, ARetryClickShowsTheLoadingScreenInItsOwnFrame) {
  StartFramework();
  MakeScreen();
  screen->retryButton->onClick.Invoke();
  engine->Step();
  EXPECT_TRUE(screen->loadingScreen->activeSelf());
  EXPECT_TRUE(screen->IsChangingScene());
  EXPECT_NE(ActiveScene(), "GameplayMode") << "the scene changes after the delay";
  EXPECT_NE(ActiveScene(), "experience-ad");
}

TEST_F(GameOverScreenTest, RetryShowsTheLoadingScreenAndOpensTheRunAgain) {
  StartFramework();
  MakeScreen();
  screen->OnRetryClicked();
  EXPECT_TRUE(screen->loadingScreen->activeSelf());
  engine->Step();  // the load happens at the end of the frame; the screen is gone after it
  const std::string now = ActiveScene();
  // The run may open directly or by way of the ad detour, and both count as a retry.
  EXPECT_TRUE(now == "GameplayMode" || now == "experience-ad") << now;
}

TEST_F(GameOverScreenTest, HandControllerBuildTurnsTheReticleOnAndMenuQuits) {
  StartFramework();
  GameObject* go = GameObject::Create("GameOverScreen");
  // Built by hand while inactive, because daydream has to be set before the screen starts and acts
  // on it.
  go->SetActive(false);
  auto* s = go->AddComponent<TestScreen>();
  s->daydream = true;
  go->SetActive(true);
  engine->Step();
  // The whole record is compared, so the reticle must have been switched exactly once, and on.
  EXPECT_EQ(reticle, std::vector<bool>{true});
  s->OnMenuClicked();
  engine->Step();
  EXPECT_TRUE(engine->QuitRequested()) << "the hand-controller build quits from the game-over screen";
  EXPECT_NE(ActiveScene(), "MainMenu");
}

TEST_F(GameOverScreenTest, BackGoesToTheMenuAtOnce) {
  StartFramework();
  MakeScreen();
  // Unlike a click on Menu, Back has no second's delay, so no time is run before the check.
  TapBack();
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
}  // namespace hud_test
