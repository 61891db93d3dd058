#include "framework/ads/providers/max_rwd_ads_provider.h"

#include "framework/ads/ads.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/ads/providers/max_revenue.h"
#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "platform/sdk/ads/mediation_sdk.h"

namespace Veyra {

using sdk::ads::MediationSdk;

void MaxRwdAdsProvider::Init(Settings* sett, bool, std::function<void(bool)> doneCallback) {
  BuildProfile* bp = sett ? sett->BuildProfile() : nullptr;
  if (!bp || bp->maxRwdPlacementId.empty()) {
    if (doneCallback) doneCallback(false);
    return;
  }
  _placement = bp->maxRwdPlacementId;
  sdk::ads::AdUnitEvents& events = MediationSdk::Rewarded();
  using sdk::ads::AdInfo;
  using sdk::ads::ErrorInfo;
  Internal::Hold(_subscriptions, events.OnAdLoadedEvent, [this](const std::string&, const AdInfo&) {
    hasAd = true;
    loadingAd = false;
  });
  Internal::Hold(_subscriptions, events.OnAdLoadFailedEvent, [this](const std::string&, const ErrorInfo&) {
    hasAd = false;
    loadingAd = false;
  });
  Internal::Hold(_subscriptions, events.OnAdDisplayFailedEvent,
                 [](const std::string&, const ErrorInfo&, const AdInfo&) { Ads::isAdInterstitialActive() = false; });
  Internal::Hold(_subscriptions, events.OnAdDisplayedEvent,
                 [](const std::string&, const AdInfo&) { Ads::isAdInterstitialActive() = true; });
  Internal::Hold(_subscriptions, events.OnAdClickedEvent, [](const std::string&, const AdInfo&) {});
  Internal::Hold(_subscriptions, events.OnAdHiddenEvent,
                 [](const std::string&, const AdInfo&) { Ads::isAdInterstitialActive() = false; });
  Internal::Hold(_subscriptions, events.OnAdReceivedRewardEvent,
                 [this](const std::string&, const sdk::ads::Reward& reward, const AdInfo&) { Reward(reward.amount); });
  Internal::Hold(_subscriptions, events.OnAdRevenuePaidEvent,
                 [](const std::string&, const AdInfo& info) { Internal::LogMaxRevenue(info, "Rewarded"); });
  if (doneCallback) doneCallback(true);
}

void MaxRwdAdsProvider::CacheAd() {
  if (!MaxAdsProvider::IsMaxReady() || MediationSdk::IsRewardedAdReady(_placement)) return;
  MediationSdk::LoadRewardedAd(_placement);
  loadingAd = true;
}

void MaxRwdAdsProvider::ShowAd() {
  if (MaxAdsProvider::IsMaxReady() && HasAd()) MediationSdk::ShowRewardedAd(_placement);
}

bool MaxRwdAdsProvider::HasAd() { return MaxAdsProvider::IsMaxReady() && MediationSdk::IsRewardedAdReady(_placement); }

void MaxRwdAdsProvider::OnDestroy() {
  for (auto& undo : _subscriptions) undo();
  // Emptied after the undo calls so that none runs twice.
  _subscriptions.clear();
}

}  // namespace Veyra
