// MaxAdsProvider: interstitials from the ad mediation SDK (AppLovin MAX, sdk::ads stand-in).
// It also starts the SDK for both MAX providers: sets the SDK key and initialises it once,
// and keeps the SDK's configuration once the SDK reports it is initialised.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/ad_provider_base.h"
#include "platform/engine/core/routine.h"
#include "platform/sdk/ads/mediation_types.h"

namespace Veyra {

class MaxAdsProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(MaxAdsProvider)

  /// The interstitial ad-unit id (the profile's maxPlacementId); usually empty until Init.
  std::string _placement;
  /// The SDK's configuration, absent until the SDK reports it is initialised.
  static std::optional<sdk::ads::SdkConfiguration>& _configuration();

  /// True once the SDK reported it is initialised (both MAX providers use it).
  [[nodiscard]] static bool IsMaxReady();

  /// Without an SDK key reports true at once and stays unavailable; else subscribes to the
  /// interstitial events (when there is an ad unit) and starts the SDK.
  void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback) override;
  /// Loads the interstitial when the SDK is ready and none is ready yet.
  void CacheAd() override;
  /// Shows the interstitial when the SDK is ready and one is ready.
  void ShowAd() override;
  /// The SDK's answer for the ad unit (false before the SDK is ready).
  [[nodiscard]] bool HasAd() override;
  [[nodiscard]] bool UseForStartAd() override { return true; }
  /// An ad unit is configured.
  [[nodiscard]] bool IsAvailable() override { return !_placement.empty(); }
  /// "max".
  [[nodiscard]] std::string GetName() override { return "max"; }


  void OnDestroy() override;

 private:
  engine::Routine InitMaxWithConsent(std::string sdkKey, std::function<void(bool)> doneCallback);
  void Unsubscribe();

  std::vector<std::function<void()>> _subscriptions;  // undoes each SDK subscription
};

}  // namespace Veyra
