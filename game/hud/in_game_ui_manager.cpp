#include "game/hud/in_game_ui_manager.h"

#include <string>

#include "framework/ads/ads.h"
#include "framework/ads/universal_ads.h"
#include "framework/core/vy_api.h"
#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/hud/game_play_gameover_screen.h"
#include "game/misc/vr_canvas_placement.h"
#include "game/misc/vr_pause_script.h"
#include "game/runner/game_services.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace {
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// The panel that holds a HUD element (its parent).
engine::GameObject* PanelOf(const engine::Component* element) {
  // Null for a missing element or one at the root of the scene; Show and OnOxygenAlert both accept
  // that.
  if (!element) return nullptr;
  engine::Transform* parent = element->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}
engine::Clock& Clock() { return engine::Engine::Current().clock(); }
}  // namespace

bool InGameUIManager::VRMode() const { return ApplicationModel::vrEnabled(); }

bool InGameUIManager::IsPaused() const {
  return (pauseMenu && pauseMenu->activeSelf()) || (vrPauseMenu && vrPauseMenu->activeSelf());
}

void InGameUIManager::SetCameraRotationEnabled(bool enabled) {
  // In VR the head turns the camera: a drag camera switched on by a resume would fight it.
  if (!playerCam || (enabled && VRMode())) return;
  if (auto* rotation = playerCam->GetComponent<CameraRotation>()) rotation->set_enabled(enabled);
}

void InGameUIManager::ListenToPlayer() {
  // The same source, alive or gone since: nothing to do (a source gone is never touched).
  if (player == listenedTo_) return;
  if (RunSource* before = listening_.Get()) before->RemoveRunListener(this);
  listenedTo_ = player;
  listening_ = player;
  if (player) player->AddRunListener(this);
}

// A scene wires its references before any Awake, so the HUD hears the run from its first
// frame; one wired later (by code) is picked up at Start.
void InGameUIManager::Awake() { ListenToPlayer(); }

void InGameUIManager::OnDestroy() {
  if (RunSource* source = listening_.Get()) source->RemoveRunListener(this);
  listening_ = nullptr;
  listenedTo_ = nullptr;
}

void InGameUIManager::OnRunOver(int finalScore) {
  OnGameOver();
  SetGameSummaryScore(finalScore);
}

void InGameUIManager::Start() {
  ListenToPlayer();
  Clock().SetTimeScale(1);
  engine::AudioListener::set_pause(false);
  const bool vr = VRMode();
  Show(vrCanvas, vr);
  Show(normalCanvas, !vr);
  Show(vrPauseMenu, false);
  if (vr) {
    GameServices::EnableReticle(false);
    // The prefab cannot name the scene's camera and player: the pad watches the head's
    // pitch and, looking down, stays with the player's body.
    if (vrPause && !vrPause->mainCamera && playerCam) vrPause->mainCamera = playerCam->GetComponent<engine::Camera>();
    if (vrPause && !vrPause->vrStatic && player) vrPause->vrStatic = player->transform();
  } else {
    SetCameraRotationEnabled(true);
  }
  UniversalAds::CacheInterstitial();
  if (!vr && controlsHint && engine::PlayerPrefs::GetInt(CONTROLS_HINT_KEY, 0) == 0) {
    StartCoroutine(ControlsHintRoutine());
  } else {
    Show(controlsHint, false);
  }
}

engine::Routine InGameUIManager::ControlsHintRoutine() {
  if (auto* label = controlsHint->GetComponentInChildren<engine::Text>(true)) label->text = CONTROLS_HINT_TEXT;
  controlsHint->SetActive(true);
  // Stored before the wait, so a run left during the six seconds still counts as having shown the
  // hint.
  engine::PlayerPrefs::SetInt(CONTROLS_HINT_KEY, 1);
  co_await engine::WaitForSeconds(CONTROLS_HINT_SECONDS);
  Show(controlsHint, false);
}

void InGameUIManager::Update() {
  if (VRMode()) UpdateReticle();
  if (!GameServices::BackPressedThisFrame()) return;
  if (VRMode())
    OnMainMenuClicked();
  else if (IsPaused())
    OnResumeClicked();
  else
    OnPauseClicked();
}

void InGameUIManager::ChangeScore(int score) {
  if (VRMode()) {
    if (vrScore) vrScore->text = VR_SCORE_PREFIX + std::to_string(score);
  } else if (normalScore) {
    normalScore->text = NORMAL_SCORE_PREFIX + std::to_string(score);
  }
}

void InGameUIManager::SetOxygenBarValue(float oxygen) {
  // Oxygen comes as a percentage and the slider takes a fraction: 45 becomes 0.45. No clamping is
  // done here.
  engine::Slider* bar = VRMode() ? vrOxygenBar : normalOxygenBar;
  if (bar) bar->set_value(oxygen / 100.0f);
}

void InGameUIManager::OnOxygenAlert(bool active) {
  const bool vr = VRMode();
  engine::Slider* bar = vr ? vrOxygenBar : normalOxygenBar;
  engine::GameObject* panel = PanelOf(bar);
  if (auto* animator = panel ? panel->GetComponent<engine::Animator>() : nullptr)
    animator->SetBool("oxygenBarAlert", active);
  // A pulse alone is easy to miss: the bar turns red and says why.
  if (engine::Image* fill = bar && bar->fillRect ? bar->fillRect->GetComponent<engine::Image>() : nullptr) {
    if (!fillSaved_) {
      fillColor_ = fill->color;
      fillSaved_ = true;
    }
    fill->color = active ? OXYGEN_ALERT_FILL : fillColor_;
  }
  Show(vr ? vrOxygenLow : normalOxygenLow, active);
}

// Works on the VR elements whatever the mode; the two panels take the opposite state, so the
// tutorial replaces them.
void InGameUIManager::ShowTutorial(bool active) {
  Show(vrTutorial, active);
  Show(PanelOf(vrScore), !active);
  Show(PanelOf(vrOxygenBar), !active);
}

void InGameUIManager::OnGameOver() {
  // Game over comes first: a pause taken in the run's last frames would hold time at 0, and
  // the game-over scene waits 2 s of game time. After it a pause is refused.
  if (IsPaused()) EndPause();
  isGameOver = true;
  if (VRMode()) {
    Show(vrCanvas, false);
    ShowVrPause(false);  // a pad out in the world has left the canvas
    UpdateReticle();
    return;
  }
  SetCameraRotationEnabled(false);
  Show(pauseButton, false);
  Show(PanelOf(normalScore), false);
  Show(PanelOf(normalOxygenBar), false);
  Show(controlsHint, false);
}

void InGameUIManager::SetGameSummaryScore(int score) {
  // Runs first so that the high score label already includes this run.
  const int best = GamePlayGameoverScreen::StoreHighScore(score);
  if (summaryScore) summaryScore->text = std::to_string(score);
  if (summaryHighScore) summaryHighScore->text = std::to_string(best);
}

void InGameUIManager::OnPauseClicked() {
  // A second pause would save the paused scale 0, and the resume would then restore it.
  if (isGameOver || leaving_ || IsPaused()) return;
  engine::AudioListener::set_pause(true);
  SetCameraRotationEnabled(false);
  currentTimeScale = static_cast<float>(Clock().TimeScale());
  Clock().SetTimeScale(0);
  if (VRMode()) {
    // The panel comes in front of the head; the gaze points, so nothing is selected.
    ShowVrPause(false);
    if (vrPauseMenu) {
      vrPauseMenu->SetActive(true);
      if (auto* placement = vrPauseMenu->GetComponent<VRCanvasPlacement>()) placement->PlaceInFrontOfHead();
    }
    UpdateReticle();
    return;
  }
  Show(pauseMenu, true);
  // Keyboard and gamepad reach the pause menu through its first button.
  if (engine::EventSystem* es = engine::EventSystem::current())
    if (auto* first = pauseMenu ? pauseMenu->GetComponentInChildren<engine::Button>() : nullptr)
      es->SetSelectedGameObject(first->gameObject());
}

void InGameUIManager::OnResumeClicked() {
  EndPause();
  if (VRMode()) {
    ShowVrPause(!isGameOver && !leaving_);
    UpdateReticle();
  }
}

void InGameUIManager::EndPause() {
  engine::AudioListener::set_pause(false);
  SetCameraRotationEnabled(true);
  Show(pauseMenu, false);
  Show(vrPauseMenu, false);
  if (engine::EventSystem* es = engine::EventSystem::current()) es->SetSelectedGameObject(nullptr);
  Clock().SetTimeScale(currentTimeScale);
}

void InGameUIManager::ShowVrPause(bool shown) {
  if (vrPause) vrPause->gameObject()->SetActive(shown);
}

void InGameUIManager::UpdateReticle() {
  if (GameServices::IsDaydreamBuild()) return;  // the hand controller points instead
  const engine::GameObject* pad = vrPause ? vrPause->pausePad : nullptr;
  const bool padOut = pad && pad->activeInHierarchy();
  const bool wanted = !isGameOver && !leaving_ && (IsPaused() || padOut);
  if (wanted == reticleOn_) return;
  reticleOn_ = wanted;
  GameServices::EnableReticle(wanted);
}

void InGameUIManager::OnMainMenuClicked() {
  // A second click (or Back) while leaving would stop and load again.
  if (leaving_) return;
  leaving_ = true;
  if (!VRMode()) {
    (void)engine::SceneManager::LoadScene(MENU_SCENE);
    return;
  }
  // The notices wait in game time: leaving from the pause ends the pause first.
  if (IsPaused()) EndPause();
  ShowVrPause(false);
  UpdateReticle();
  if (player) player->StopRun();
  const bool adAllowed = GameServices::Variable(SHOW_AD_ON_VR_EXIT).value_or("") == "true";
  if (adAllowed && UniversalAds::CanShowInterstitial()) {
    engine::Log::Info("game", "leaving VR play: the notice, an ad, then the menu on the screen");
    StartCoroutine(AdExitRoutine());
  } else {
    engine::Log::Info("game", "leaving VR play: the notice, then the menu on the screen");
    StartCoroutine(WarningExitRoutine());
  }
}

engine::Routine InGameUIManager::AdExitRoutine() {
  Show(vrAndAdWarning, true);
  co_await engine::WaitForSeconds(AD_WARNING_SECONDS);
  // The mode switch waits for this to finish, so the ad comes before the move to normal mode.
  co_await UniversalAds::ShowInterstitial(nullptr);
  ApplicationModel::SwitchToNormal(MENU_SCENE, false);
}

engine::Routine InGameUIManager::WarningExitRoutine() {
  Show(vrWarning, true);
  co_await engine::WaitForSeconds(VR_WARNING_SECONDS);
  ApplicationModel::SwitchToNormal(MENU_SCENE, false);
}

void InGameUIManager::OnRestartClicked() {
  if (!VRMode()) Show(loadingScreen, true);
  UniversalAds::LoadExperienceAd(GAMEPLAY_SCENE);
}

void InGameUIManager::OnCubeExpand() {
  // The init check comes first, so a cube expanding before the framework is ready starts no
  // cooldown.
  if (Veyra::VyApi::IsInitDone())
    if (Veyra::Ads* ads = Veyra::VyApi::Ads()) ads->IssueAdCooldown();
}

void InGameUIManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnPauseClicked", &InGameUIManager::OnPauseClicked);
  table.On("OnResumeClicked", &InGameUIManager::OnResumeClicked);
  table.On("OnMainMenuClicked", &InGameUIManager::OnMainMenuClicked);
  table.On("OnRestartClicked", &InGameUIManager::OnRestartClicked);
  table.On("OnCubeExpand", &InGameUIManager::OnCubeExpand);
}

void InGameUIManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("vrCanvas", vrCanvas);
  v.Field("normalCanvas", normalCanvas);
  v.Field("vrScore", vrScore);
  v.Field("normalScore", normalScore);
  v.Field("vrOxygenBar", vrOxygenBar);
  v.Field("normalOxygenBar", normalOxygenBar);
  v.Field("vrOxygenLow", vrOxygenLow);
  v.Field("normalOxygenLow", normalOxygenLow);
  v.Field("summaryScore", summaryScore);
  v.Field("summaryHighScore", summaryHighScore);
  v.Field("pauseMenu", pauseMenu);
  v.Field("pauseButton", pauseButton);
  v.Field("currentTimeScale", currentTimeScale);
  v.Field("loadingScreen", loadingScreen);
  v.Field("playerCam", playerCam);
  v.Field("vrTutorial", vrTutorial);
  v.Field("vrAndAdWarning", vrAndAdWarning);
  v.Field("vrWarning", vrWarning);
  v.Field("controlsHint", controlsHint);
  v.Field("vrPause", vrPause);
  v.Field("vrPauseMenu", vrPauseMenu);
}
