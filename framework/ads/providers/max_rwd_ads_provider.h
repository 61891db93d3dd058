// MaxRwdAdsProvider: rewarded videos from the ad mediation SDK (AppLovin MAX, sdk::ads
// stand-in). The SDK itself is started by MaxAdsProvider; until it is ready this provider
// behaves as one without a ready ad.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/ads/ad_provider_base.h"

namespace Veyra {

class MaxRwdAdsProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(MaxRwdAdsProvider)

  /// The rewarded ad-unit id (the profile's maxRwdPlacementId); usually empty until Init.
  std::string _placement;

  /// Without a rewarded ad unit reports false at once; else subscribes to the rewarded
  /// events and reports true at once.
  void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback) override;
  /// Loads the rewarded ad when the SDK is ready and none is ready yet.
  void CacheAd() override;
  /// Shows the rewarded ad when the SDK is ready and one is ready.
  void ShowAd() override;
  /// The SDK's answer for the ad unit (false before the SDK is ready).
  [[nodiscard]] bool HasAd() override;
  /// false: the start-up cache never uses rewarded videos.
  [[nodiscard]] bool UseForStartAd() override { return false; }
  /// An ad unit is configured.
  [[nodiscard]] bool IsAvailable() override { return !_placement.empty(); }
  /// "max".
  [[nodiscard]] std::string GetName() override { return "max"; }

  void OnDestroy() override;

 private:
  std::vector<std::function<void()>> _subscriptions;  // undoes each SDK subscription
};

}  // namespace Veyra
