/*
 * Fills the score labels when the scene starts, then turns a click on Retry or Menu into a delayed
 * action. The run's score arrives through a static, so it outlives the scene that set it. Both
 * buttons go through BeginSceneChange, which lets one click win and starts the coroutine that
 * later calls the chosen handler. Back and the declared messages reach the handlers directly,
 * without the delay.
 */
#include "game/hud/game_play_gameover_screen.h"

#include <string>

#include "framework/core/vy_api.h"
#include "framework/ads/universal_ads.h"
#include "framework/input/daydream_input.h"
#include "game/flow/application_model.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/runner/game_services.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

int GamePlayGameoverScreen::score_ = 0;

bool GamePlayGameoverScreen::VRMode() const { return ApplicationModel::vrEnabled(); }
bool GamePlayGameoverScreen::DaydreamBuild() const { return GameServices::IsDaydreamBuild(); }

// Only a strictly higher score is written: with 120 stored, 95 returns 120 and 150 is stored and
// returned. A repeat of the same score writes nothing.
int GamePlayGameoverScreen::StoreHighScore(int score) {
  int best = engine::PlayerPrefs::GetInt(HIGH_SCORE_KEY, 0);
  if (best < score) {
    engine::PlayerPrefs::SetInt(HIGH_SCORE_KEY, score);
    best = score;
  }
  return best;
}

void GamePlayGameoverScreen::Awake() {
  if (retryButton)
    retryButton->onClick.AddListener([this] { BeginSceneChange(&GamePlayGameoverScreen::OnRetryClicked); });
  if (menuButton)
    menuButton->onClick.AddListener([this] { BeginSceneChange(&GamePlayGameoverScreen::OnMenuClicked); });
  // Re-centring the head comes with the VR runtimes: the runtimes here have no head to centre.
}

void GamePlayGameoverScreen::Start() {
  if (adCube) adCube->SetActive(true);
  // Stored before the labels are filled, so a new record already shows as the high score.
  const int best = StoreHighScore(score_);
  if (summaryScore) summaryScore->text = std::to_string(score_);
  if (summaryHighScore) summaryHighScore->text = std::to_string(best);
  if (DaydreamBuild()) GameServices::EnableReticle(true);
}

void GamePlayGameoverScreen::BeginSceneChange(void (GamePlayGameoverScreen::*action)()) {
  // A double click would run the action twice (two loads, two ads).
  if (changing_) return;
  // Set before the coroutine starts and not cleared here, so the first click decides between Retry
  // and Menu.
  changing_ = true;
  StartCoroutine(SceneChange(action));
}

engine::Routine GamePlayGameoverScreen::SceneChange(void (GamePlayGameoverScreen::*action)()) {
  if (adCube) adCube->SetActive(false);
  if (DaydreamBuild())
    if (engine::GameObject* laser = Veyra::DaydreamInput::FindControllerLaserModel()) laser->SetActive(false);
  // The action is a member pointer kept by the coroutine and called on this screen once the wait
  // ends.
  co_await engine::WaitForSeconds(SCENE_CHANGE_DELAY);
  (this->*action)();
}

void GamePlayGameoverScreen::OnRetryClicked() {
  // The loading screen belongs to normal mode; in VR the ad call follows with nothing shown first.
  if (!VRMode() && loadingScreen) loadingScreen->SetActive(true);
  UniversalAds::LoadExperienceAd(InGameUIManager::GAMEPLAY_SCENE);
}

void GamePlayGameoverScreen::OnMenuClicked() {
  if (DaydreamBuild()) {
    Veyra::VyApi::QuitApp();
    return;
  }
  (void)engine::SceneManager::LoadScene(InGameUIManager::MENU_SCENE);
}

void GamePlayGameoverScreen::Update() {
  if (GameServices::BackPressedThisFrame()) OnMenuClicked();
}

void GamePlayGameoverScreen::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnRetryClicked", &GamePlayGameoverScreen::OnRetryClicked);
  table.On("OnMenuClicked", &GamePlayGameoverScreen::OnMenuClicked);
}

void GamePlayGameoverScreen::VisitFields(engine::FieldVisitor& v) {
  v.Field("adCube", adCube);
  v.Field("retryButton", retryButton);
  v.Field("menuButton", menuButton);
  v.Field("summaryScore", summaryScore);
  v.Field("summaryHighScore", summaryHighScore);
  v.Field("loadingScreen", loadingScreen);
}
