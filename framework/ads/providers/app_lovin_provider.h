// AppLovinProvider: the former direct AppLovin network provider. Nothing registers it and it
// is never available; its handlers carry the names of that network's ad-manager events.
#pragma once
#include <functional>
#include <string>

#include "framework/ads/ad_provider_base.h"

namespace Veyra {

class AppLovinProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(AppLovinProvider)

  /// The network key (the profile's appLovinKey; a secret); usually empty.
  std::string key;
  /// Initialised as a member of the rewarded list.
  bool isRewardedZone = false;

  /// Keeps `rewardedGroup` and the key, reports true at once.
  void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback) override;
  void CacheAd() override {}
  /// Clears hasAd and loadingAd.
  void ShowAd() override;
  [[nodiscard]] bool IsAvailable() override { return false; }
  [[nodiscard]] bool UseForStartAd() override { return true; }
  /// "applovin".
  [[nodiscard]] std::string GetName() override { return "applovin"; }

  /// A rewarded ad completed: Reward with the amount cut to an integer.
  void ApplovinManager_DidSucceedWithResponseEvent(const std::string& response, float amount);
  /// Failures: clear hasAd and loadingAd in the rewarded zone.
  void ApplovinManager_DidFailWithErrorEvent(const std::string& error);
  void ApplovinManager_DidFailToLoadAdWithErrorEvent(const std::string& error);
  void ApplovinManager_DidExceedQuotaWithResponseEvent(const std::string& response);
  /// A rewarded ad loaded: hasAd set, loadingAd cleared.
  void ApplovinManager_DidLoadRewardedAdEvent();
  /// Does nothing.
  void ApplovinManager_DidLoadAdEvent();
  /// Sets Ads::isAdInterstitialActive().
  void ApplovinManager_AdWasDisplayedEvent();
  /// Sound back; clears Ads::isAdInterstitialActive().
  void ApplovinManager_AdWasHiddenEvent();
  /// Does nothing.
  void ApplovinManager_AdWasClickedEvent();
};

}  // namespace Veyra
