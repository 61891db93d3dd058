#include "framework/ads/providers/max_ads_provider.h"

#include "framework/ads/ads.h"
#include "framework/ads/providers/max_revenue.h"
#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/sdk/ads/mediation_sdk.h"

namespace Veyra {

using sdk::ads::MediationSdk;

namespace {

// What MaxAdsProvider keeps for one run, held by the engine.
struct MaxAdsProviderState final : engine::EngineService {
  std::optional<sdk::ads::SdkConfiguration> _configuration{};
};

MaxAdsProviderState& MaxAdsProviderStateOf() { return engine::Engine::Current().Service<MaxAdsProviderState>(); }

}  // namespace

std::optional<sdk::ads::SdkConfiguration>& MaxAdsProvider::_configuration() { return MaxAdsProviderStateOf()._configuration; }


bool MaxAdsProvider::IsMaxReady() { return _configuration().has_value(); }


void MaxAdsProvider::Init(Settings* sett, bool, std::function<void(bool)> doneCallback) {
  BuildProfile* bp = sett ? sett->BuildProfile() : nullptr;
  const std::string sdkKey = bp ? bp->appLovingSdkKey : std::string();
  if (sdkKey.empty()) {
    if (doneCallback) doneCallback(true);
    return;
  }
  if (!bp->maxPlacementId.empty()) {
    _placement = bp->maxPlacementId;
    sdk::ads::AdUnitEvents& events = MediationSdk::Interstitial();
    using sdk::ads::AdInfo;
    using sdk::ads::ErrorInfo;
    Internal::Hold(_subscriptions, events.OnAdDisplayedEvent,
                   [](const std::string&, const AdInfo&) { Ads::isAdInterstitialActive() = true; });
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
    Internal::Hold(_subscriptions, events.OnAdHiddenEvent,
                   [](const std::string&, const AdInfo&) { Ads::isAdInterstitialActive() = false; });
    Internal::Hold(_subscriptions, events.OnAdRevenuePaidEvent,
                   [](const std::string&, const AdInfo& info) { Internal::LogMaxRevenue(info, "Interstitial"); });
  }
  // Also without an interstitial unit: the rewarded provider needs the SDK running.
  StartCoroutine(InitMaxWithConsent(sdkKey, std::move(doneCallback)));
}

engine::Routine MaxAdsProvider::InitMaxWithConsent(std::string sdkKey, std::function<void(bool)> doneCallback) {
  engine::Log::Info("veyra", "================================= INIT MAX");
  Internal::Hold(_subscriptions, MediationSdk::OnSdkInitializedEvent(),
                 [doneCallback](const sdk::ads::SdkConfiguration& configuration) {
                   engine::Log::Info("veyra", "================================= INIT MAX DONE");
                   _configuration() = configuration;
                   if (doneCallback) doneCallback(true);
                 });
  // Consent reaches the SDK through its own consent flow (the privacy manager), not here.
  MediationSdk::SetSdkKey(sdkKey);
  MediationSdk::InitializeSdk();
  while (!IsMaxReady()) co_await engine::NextFrame{};
}

void MaxAdsProvider::CacheAd() {
  // A request made before the SDK is ready is dropped, not queued.
  if (!IsMaxReady() || MediationSdk::IsInterstitialReady(_placement)) return;
  MediationSdk::LoadInterstitial(_placement);
  loadingAd = true;
}

void MaxAdsProvider::ShowAd() {
  if (IsMaxReady() && HasAd()) MediationSdk::ShowInterstitial(_placement);
}

// Asks the SDK each time instead of reading the hasAd flag.
bool MaxAdsProvider::HasAd() { return IsMaxReady() && MediationSdk::IsInterstitialReady(_placement); }

void MaxAdsProvider::Unsubscribe() {
  for (auto& undo : _subscriptions) undo();
  _subscriptions.clear();
}

void MaxAdsProvider::OnDestroy() { Unsubscribe(); }

}  // namespace Veyra
