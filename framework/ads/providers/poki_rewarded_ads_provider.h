// PokiRewardedAdsProvider: stands for the rewarded commercial breaks of the Poki web platform,
// whose SDK is not part of this program: it reports a failed initialisation and is never
// available.
#pragma once
#include <functional>
#include <string>

#include "framework/ads/ad_provider_base.h"

namespace Veyra {

class PokiRewardedAdsProvider : public AdProviderBase {
 public:
  ENGINE_COMPONENT(PokiRewardedAdsProvider)

  /// Reward of a completed rewarded break.
  static constexpr int BREAK_REWARD = 500;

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

  /// End of a rewarded break: the reward (500) when `withReward`, then sound back and no
  /// full-screen ad active.
  void onCommercialBreakComplete(bool withReward);
};

}  // namespace Veyra
