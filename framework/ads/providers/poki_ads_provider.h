// PokiAdsProvider: stands for the commercial breaks of the Poki web platform, whose SDK is not
// part of this program: it reports a failed initialisation and is never available.
#pragma once
#include <functional>
#include <string>

#include "framework/ads/ad_provider_base.h"

namespace Veyra {

class PokiAdsProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(PokiAdsProvider)

  /// Reports false at once.
  void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback) override;
  void CacheAd() override {}
  void ShowAd() override {}
  [[nodiscard]] bool IsAvailable() override { return false; }
  [[nodiscard]] bool HasAd() override { return false; }
  [[nodiscard]] bool IsLoadingAd() override { return false; }
  [[nodiscard]] bool UseForStartAd() override { return false; }
  /// "poki".
  [[nodiscard]] std::string GetName() override { return "poki"; }

  /// End of a commercial break: sound back, no full-screen ad active.
  void onCommercialBreakComplete();
};

}  // namespace Veyra
