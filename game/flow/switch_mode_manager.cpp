/*
 * Start launches a coroutine that reads the application model only after the wait, so the scene
 * and ad flag used are those set by then.
 */
#include "game/flow/switch_mode_manager.h"

#include "framework/ads/universal_ads.h"
#include "game/flow/application_model.h"
#include "platform/engine/scene/scene_manager.h"

void SwitchModeManager::Start() { StartCoroutine(OpenNextScene()); }

engine::Routine SwitchModeManager::OpenNextScene() {
  co_await engine::WaitForSeconds(TRANSIT_SECONDS);
  if (ApplicationModel::showExperienceAd)
    UniversalAds::LoadExperienceAd(ApplicationModel::nextScene);
  else
    (void)engine::SceneManager::LoadScene(ApplicationModel::nextScene);
}
