#include "framework/ads/providers/poki_rewarded_ads_provider.h"

#include "framework/ads/ads.h"

namespace Veyra {

void PokiRewardedAdsProvider::Init(Settings*, bool, std::function<void(bool)> doneCallback) {
  if (doneCallback) doneCallback(false);
}

void PokiRewardedAdsProvider::onCommercialBreakComplete(bool withReward) {
  if (withReward) Reward(BREAK_REWARD);
  ResumeSound();
  Ads::isAdInterstitialActive() = false;
}

}  // namespace Veyra
