#include "framework/ads/providers/poki_ads_provider.h"

#include "framework/ads/ads.h"

namespace Veyra {

void PokiAdsProvider::Init(Settings*, bool, std::function<void(bool)> doneCallback) {
  if (doneCallback) doneCallback(false);
}

void PokiAdsProvider::onCommercialBreakComplete() {
  ResumeSound();
  Ads::isAdInterstitialActive() = false;
}

}  // namespace Veyra
