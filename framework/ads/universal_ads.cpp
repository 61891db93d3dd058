#include "framework/ads/universal_ads.h"

#include "framework/ads/ready_ads.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/scene/scene_manager.h"

void UniversalAds::PrepareExperienceAds(bool current) {
  Veyra::Ads* ads = Veyra::ReadyAds();
  if (!ads) return;
  if (current) {
    ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::Current);
    return;
  }
  ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::VR);
  ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::Normal);
}

void UniversalAds::LoadExperienceAd(const std::string& levelId) {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) {
    ads->LoadExperienceAd(levelId, true);
    return;
  }
  // Without the ad service (the framework did not initialise) the level opens directly,
  // instead of leaving the player on the loading screen for ever.
  engine::Log::Warning("ads", "no ad service: opening " + levelId + " without an experience ad");
  (void)engine::SceneManager::LoadScene(levelId);
}

void UniversalAds::CacheInterstitial() {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->CacheAd();
}

bool UniversalAds::CanShowInterstitial() {
  Veyra::Ads* ads = Veyra::ReadyAds();
  return ads && ads->CanShowAd();
}

engine::Routine UniversalAds::ShowInterstitial(engine::GameObject* whileLoading) {
  // Checked before anything is switched on, so `whileLoading` does not flash up when no ad can
  // follow.
  if (!CanShowInterstitial()) {
    co_await engine::WaitForEndOfFrame();
    co_return;
  }
  if (whileLoading) whileLoading->SetActive(true);
  co_await engine::WaitForSeconds(0.3);
  // Fetched again because time has passed since the check; a pointer held across the wait could be
  // stale.
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->ShowAd(true);
  co_await engine::WaitForSeconds(0.3);
  // The raw pointer is used after both waits, so the caller must keep the object alive until then.
  if (whileLoading) whileLoading->SetActive(false);
  co_await engine::WaitForEndOfFrame();
}
