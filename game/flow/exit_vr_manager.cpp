/*
 * Start runs one coroutine; a null ads object skips the cache and show steps, but both waits still
 * run, so the menu loads after about 1.2 seconds.
 */
#include "game/flow/exit_vr_manager.h"

#include "framework/ads/ads.h"
#include "framework/core/vy_api.h"
#include "platform/engine/scene/scene_manager.h"

void ExitVRManager::Start() { StartCoroutine(ShowAdThenMenu()); }

engine::Routine ExitVRManager::ShowAdThenMenu() {
  if (Veyra::Ads* ads = Veyra::VyApi::Ads()) ads->CacheAd();
  co_await engine::WaitForSecondsRealtime(AD_DELAY);
  if (Veyra::Ads* ads = Veyra::VyApi::Ads()) ads->ShowAd(false);
  co_await engine::WaitForSecondsRealtime(LOAD_DELAY);
  (void)engine::SceneManager::LoadScene("MainMenu");
}
