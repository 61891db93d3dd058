#include "framework/ads/providers/app_lovin_provider.h"

#include "framework/ads/ads.h"
#include "framework/core/build_profile.h"
#include "framework/core/core_settings.h"

namespace Veyra {

void AppLovinProvider::Init(Settings*, bool rewardedGroup, std::function<void(bool)> doneCallback) {
  isRewardedZone = rewardedGroup;
  // The key comes from the current build profile of the core settings asset.
  CoreSettings* core = CoreSettings::Load();
  // A missing settings asset or profile gives an empty key, and Init still reports true.
  key = core && core->currentBuildProfile ? core->currentBuildProfile->appLovinKey : std::string();
  if (doneCallback) doneCallback(true);
}

void AppLovinProvider::ShowAd() {
  hasAd = false;
  loadingAd = false;
}

void AppLovinProvider::ApplovinManager_DidSucceedWithResponseEvent(const std::string&, float amount) {
  // The cast drops the fraction, so 2.9 pays 2.
  Reward(static_cast<int>(amount));
}

void AppLovinProvider::ApplovinManager_DidFailWithErrorEvent(const std::string&) {
  // Outside the rewarded list a failure leaves both flags as they were.
  if (isRewardedZone) hasAd = loadingAd = false;
}

void AppLovinProvider::ApplovinManager_DidFailToLoadAdWithErrorEvent(const std::string&) {
  if (isRewardedZone) hasAd = loadingAd = false;
}

void AppLovinProvider::ApplovinManager_DidExceedQuotaWithResponseEvent(const std::string&) {
  if (isRewardedZone) hasAd = loadingAd = false;
}

void AppLovinProvider::ApplovinManager_DidLoadRewardedAdEvent() {
  hasAd = true;
  loadingAd = false;
}

void AppLovinProvider::ApplovinManager_DidLoadAdEvent() {}

void AppLovinProvider::ApplovinManager_AdWasDisplayedEvent() { Ads::isAdInterstitialActive() = true; }

void AppLovinProvider::ApplovinManager_AdWasHiddenEvent() {
  ResumeSound();
  Ads::isAdInterstitialActive() = false;
}

void AppLovinProvider::ApplovinManager_AdWasClickedEvent() {}

}  // namespace Veyra
