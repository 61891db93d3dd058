#include "framework/ads/vy_ads.h"

#include "framework/ads/ready_ads.h"
#include "framework/ads/prepare_experience_ad_mode.h"
#include "framework/core/internal_util.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/routine.h"

namespace VY::Ads::API {

namespace {

// What vyAds keeps for one run, held by the engine.
struct vyAdsState final : engine::EngineService {
  AdState _cornerAdState = AdState::NoAd;
};

vyAdsState& vyAdsStateOf() { return engine::Engine::Current().Service<vyAdsState>(); }

}  // namespace

AdState& vyAds::_cornerAdState() { return vyAdsStateOf()._cornerAdState; }


void vyAds::PreloadLayoutAd(LayoutAdType) { _cornerAdState() = AdState::Loading; }
AdState vyAds::GetLayoutAdState(LayoutAdType) { return _cornerAdState(); }
void vyAds::ShowLayoutAd(LayoutAdType) {}
void vyAds::CloseLayoutAd(LayoutAdType) {}

void vyAds::PreloadInterstitial() {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->CacheAd();
}

void vyAds::ShowInterstitial(bool useCooldown) {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->ShowAd(useCooldown);
}

AdState vyAds::GetInterstitialState() {
  Veyra::Ads* ads = Veyra::ReadyAds();
  if (!ads) return AdState::NoAd;
  if (ads->IsLoadingAd()) return AdState::Loading;  // before HasAd: a second network may be loading
  return ads->HasAd() ? AdState::AdReady : AdState::NoAd;
}

float vyAds::GetInterstitialCooldown() {
  Veyra::Ads* ads = Veyra::ReadyAds();
  return ads ? ads->GetRemainingCooldown() : 0.0f;
}

void vyAds::PreloadSceneAd(AdDisplayMode adDisplay) {
  // The cast passes the bare number across, so VR arrives as 2. Renumbering either enumeration
  // alone would compile and prepare the wrong display.
  if (Veyra::Ads* ads = Veyra::ReadyAds())
    ads->PrepareExperienceAd(static_cast<Veyra::PrepareExperienceAdMode>(static_cast<int>(adDisplay)));
}

void vyAds::ShowSceneAd(const std::string& nextScene, bool useCooldown) {
  if (Veyra::Ads* ads = Veyra::ReadyAds()) ads->LoadExperienceAdAsync(nextScene, useCooldown);
}

// Takes the routine by value and moves it into the host; without a host it is destroyed on return.
void vyAds::StartRoutine(engine::Routine routine) {
  if (engine::Behaviour* host = VY::Internal::InternalUtil::GetRuntimeBehaviour()) host->StartCoroutine(std::move(routine));
}

}  // namespace VY::Ads::API
