#include "game/hud/game_play_gameover_screen.h"

#include <string>

#include "framework/core/vy_api.h"
#include "framework/ads/universal_ads.h"
#include "framework/input/daydream_input.h"
#include "framework/vr/center_view_direction_vr.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/ready_vr.h"
#include "game/flow/application_model.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/misc/vr_canvas_placement.h"
#include "game/runner/game_services.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace {

// What GamePlayGameoverScreen keeps for one run, held by the engine.
struct GamePlayGameoverScreenState final : engine::EngineService {
  int score_ = 0;
};

GamePlayGameoverScreenState& GamePlayGameoverScreenStateOf() { return engine::Engine::Current().Service<GamePlayGameoverScreenState>(); }

}  // namespace

int& GamePlayGameoverScreen::score_() { return GamePlayGameoverScreenStateOf().score_; }


bool GamePlayGameoverScreen::VRMode() const { return ApplicationModel::vrEnabled(); }
bool GamePlayGameoverScreen::DaydreamBuild() const { return GameServices::IsDaydreamBuild(); }

int GamePlayGameoverScreen::StoreHighScore(int score) {
  int best = engine::PlayerPrefs::GetInt(HIGH_SCORE_KEY, 0);
  if (best < score) {
    engine::PlayerPrefs::SetInt(HIGH_SCORE_KEY, score);
    best = score;
    // Saved at once: the run's report announces this best, and a crash or a kill before
    // the program quits must not lose it. A failed save is logged; the best stays in memory.
    (void)engine::PlayerPrefs::Save();
  }
  return best;
}

void GamePlayGameoverScreen::Awake() {
  if (retryButton)
    retryButton->onClick.AddListener([this] { BeginSceneChange(&GamePlayGameoverScreen::OnRetryClicked); });
  if (menuButton)
    menuButton->onClick.AddListener([this] { BeginSceneChange(&GamePlayGameoverScreen::OnMenuClicked); });
  if (VRMode()) StartCoroutine(RecenterHead());
}

// The player's head may point anywhere after a run: the view direction becomes straight
// ahead, where the screen is. The engine's tracking has no re-centring of its own, so the
// head's trackers are re-centred: the gyroscope's yaw calibration, then the head rig's view
// centring (which also serves heads without a gyroscope). The trackers come with the VR
// camera's rig, set up as the scene loads, and take their first reading a frame later.
engine::Routine GamePlayGameoverScreen::RecenterHead() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (!VRMode()) co_return;
  Veyra::VRSystem* vr = Veyra::ReadyVR();
  engine::Camera* head = vr ? vr->GetVRCamera() : nullptr;
  if (!head) co_return;
  if (auto* gyro = head->GetComponent<Veyra::GyroCamera>(); gyro && gyro->isActiveAndEnabled()) gyro->CalibrateYAngle();
  co_await engine::NextFrame();  // the gyroscope applies it
  if (engine::Transform* rig = head ? head->transform()->parent() : nullptr)
    if (auto* centre = rig->GetComponent<Veyra::CenterViewDirectionVR>()) centre->RecenterCurrent();
  for (VRCanvasPlacement* panel : engine::FindObjectsOfType<VRCanvasPlacement>()) panel->PlaceInFrontOfHead();
  recentred_ = true;
  engine::Log::Info("game", "game over: the head is re-centred");
}

void GamePlayGameoverScreen::Start() {
  if (adCube) adCube->SetActive(true);
  const int best = StoreHighScore(score_());
  if (summaryScore) summaryScore->text = std::to_string(score_());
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
  // Retry's loading screen comes with the click: the delay would otherwise pass unchanged.
  if (action == &GamePlayGameoverScreen::OnRetryClicked && !VRMode() && loadingScreen) loadingScreen->SetActive(true);
  if (DaydreamBuild())
    if (engine::GameObject* laser = Veyra::DaydreamInput::FindControllerLaserModel()) laser->SetActive(false);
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
