// VungleProvider: the former Vungle network provider. Nothing registers it and it is never
// available; it keeps its own loading and ready flags.
#pragma once
#include <functional>
#include <string>

#include "framework/ads/ad_provider_base.h"

namespace Veyra {

class VungleProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(VungleProvider)

  /// Reports true at once.
  void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback) override;
  /// Sets loadingAd when neither hasAd nor loadingAd is set.
  void CacheAd() override;
  /// Clears both flags when hasAd is set.
  void ShowAd() override;
  [[nodiscard]] bool IsAvailable() override { return false; }
  [[nodiscard]] bool UseForStartAd() override { return true; }
  /// "vungle".
  [[nodiscard]] std::string GetName() override { return "vungle"; }
};

}  // namespace Veyra
