#include "game/experience/experience_manager.h"

#include "framework/ads/ready_ads.h"
#include "framework/ads/universal_ads.h"
#include "framework/core/settings.h"
#include "framework/vr/ready_vr.h"
#include "framework/vr/universal_vr_viewer.h"
#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/flow/flow_input.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/scene/scene_manager.h"

namespace {

Veyra::Settings* ReadySettings() { return Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Settings() : nullptr; }

bool DaydreamBuild() {
  Veyra::Settings* s = ReadySettings();
  return s && s->HasBuildFlag("DAYDREAM");
}

void Show(engine::GameObject* go) {
  if (go) go->SetActive(true);
}

// Leaving VR: the next scenes wait on game time, which must run again.
void SwitchOutOfVR() {
  engine::Time::set_timeScale(1);
  ApplicationModel::SwitchToNormal(ExperienceManager::MENU_SCENE, false);
}

}  // namespace

void ExperienceManager::Start() {
  UniversalAds::PrepareExperienceAds(false);
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->CacheAd();
  const bool daydream = DaydreamBuild();
  // A DAYDREAM build gets the drag rotation even while VR is on, and never the VR overlay. The
  // component check avoids adding a second rotation to a camera that already has one.
  if (!ApplicationModel::vrEnabled() || daydream) {
    if (mainCamera && !mainCamera->GetComponent<CameraRotation>()) mainCamera->AddComponent<CameraRotation>();
  } else {
    Show(vrHud);
  }
  UniversalAds::CacheInterstitial();
  if (hasEndTime) StartCoroutine(SceneTimer());
  // Both steps are needed: the first hides the reticle now, and clearing the viewer's flag stops
  // its Update from showing it again when VR next turns on.
  if (daydream) {
    if (Veyra::VRSystem* vr = Veyra::ReadyVR()) vr->EnableReticle(false);
    if (mainCamera)
      if (auto* viewer = mainCamera->GetComponent<Veyra::UniversalVRViewer>()) viewer->enableReticleVR = false;
  }
}

void ExperienceManager::Update() {
  // The back key forces the VR exit, unlike the on-screen button.
  if (BackPressedThisFrame()) OnMainMenuClicked(true);
}

// With endTime 60 the fade shows after 60 game seconds and the menu load follows at 61. A time
// scale of 0 holds both back.
engine::Routine ExperienceManager::SceneTimer() {
  co_await engine::WaitForSeconds(endTime);
  Show(backgroundFader);
  StartLeave(LevelLoad(MENU_SCENE));
}

// The coroutine keeps only the pointer across its wait, so the text must outlive it, as the
// constant MENU_SCENE does.
engine::Routine ExperienceManager::LevelLoad(const char* level) {
  co_await engine::WaitForSeconds(LEVEL_LOAD_DELAY);
  (void)engine::SceneManager::LoadScene(level);
}

void ExperienceManager::OnMainMenuClicked() { OnMainMenuClicked(false); }

void ExperienceManager::OnMainMenuClicked(bool forceVRExit) {
  const bool vr = ApplicationModel::vrEnabled();
  if (vr && DaydreamBuild()) {
    // Tested here as well as in StartLeave so that a repeated click does not activate the fader
    // again.
    if (leave_.IsRunning()) return;
    Show(backgroundFader);
    StartLeave(LevelLoad(MENU_SCENE));
    return;
  }
  if (vr && forceVRExit) {
    Veyra::Settings* s = ReadySettings();
    // Just the exact text "true" selects the ad, and an interstitial must also be ready; otherwise
    // the warning exit runs.
    const bool adOnExit = s && s->GetVariable("showAdOnVRExit", "") == "true";
    if (adOnExit && UniversalAds::CanShowInterstitial())
      StartLeave(AdExit());
    else
      StartLeave(WarningExit());
    return;
  }
  (void)engine::SceneManager::LoadScene(MENU_SCENE);
}

void ExperienceManager::StartLeave(engine::Routine routine) {
  if (leave_.IsRunning()) return;  // a second click must not restart the leave
  leave_ = StartCoroutine(std::move(routine));
}

engine::Routine ExperienceManager::AdExit() {
  Show(vrAndAdWarning);
  co_await engine::WaitForSecondsRealtime(AD_EXIT_DELAY);
  engine::Time::set_timeScale(1);  // the interstitial's own waits are in game time
  co_await UniversalAds::ShowInterstitial();
  SwitchOutOfVR();
}

engine::Routine ExperienceManager::WarningExit() {
  Show(vrWarning);
  co_await engine::WaitForSecondsRealtime(WARNING_EXIT_DELAY);
  SwitchOutOfVR();
}

void ExperienceManager::OnCubeExpand() {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->IssueAdCooldown();
}

void ExperienceManager::VisitFields(engine::FieldVisitor& v) {
  v.Required("mainCamera", mainCamera);
  v.Required("vrHud", vrHud);
  v.Field("backgroundFader", backgroundFader);
  v.Field("vrWarning", vrWarning);
  v.Field("vrAndAdWarning", vrAndAdWarning);
  v.Field("hasEndTime", hasEndTime);
  v.Field("endTime", endTime);
}

void ExperienceManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // The cast picks the overload without arguments, since the bare name would be ambiguous.
  table.On("OnMainMenuClicked", static_cast<void (ExperienceManager::*)()>(&ExperienceManager::OnMainMenuClicked));
  table.On("OnCubeExpand", &ExperienceManager::OnCubeExpand);
}
