// AdProviderBase: the contract every ad network provider fulfils for the orchestrator (Ads).
// A provider is a component on its own child object of "[ads]"; the orchestrator asks it
// whether it is usable, tells it to load ("cache") and show an ad and polls its state.
// Providers turn their SDK's events into that state, mark a full-screen ad as active in
// Ads::isAdInterstitialActive(), pass rewards on and report ad revenue to analytics.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/component.h"

namespace Veyra {

class Settings;

class AdProviderBase : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(AdProviderBase)

  /// Optional abilities a provider may claim.
  enum class ADSUPPORTEX : int {
    VRMonoscopic = 100,  ///< shows a VR ad in a single (monoscopic) view
  };

  bool hasAd = false;          ///< a loaded ad is ready (providers that keep their own state)
  bool loadingAd = false;      ///< a load is under way
  float _volume = 1;           ///< global audio volume remembered by PauseSound; usually 1
  bool restoreSound = false;   ///< set by ResumeSound; the next frame restores _volume

  /// Starts the provider; must call `doneCallback` exactly once when its initialisation has
  /// ended (the argument tells success). `rewardedGroup` is true for the rewarded list.
  /// The base does nothing and never calls back.
  virtual void Init(Settings* sett, bool rewardedGroup, std::function<void(bool)> doneCallback);
  /// Starts loading an ad (base: nothing).
  virtual void CacheAd() {}
  /// Shows the loaded ad (base: nothing).
  virtual void ShowAd() {}
  /// Whether the provider has an optional ability (base: false).
  [[nodiscard]] virtual bool SupportsEx(ADSUPPORTEX supp);
  /// A load is under way (base: loadingAd).
  [[nodiscard]] virtual bool IsLoadingAd() { return loadingAd; }
  /// An ad is ready to show (base: hasAd).
  [[nodiscard]] virtual bool HasAd() { return hasAd; }
  /// May the start-up cache use this provider (base: true).
  [[nodiscard]] virtual bool UseForStartAd() { return true; }
  /// Is the provider usable at all (base: true).
  [[nodiscard]] virtual bool IsAvailable() { return true; }
  /// Lower-case network name used in the priority list and in analytics (base: "").
  [[nodiscard]] virtual std::string GetName() { return {}; }

  /// Passes a reward to the orchestrator's RewardUser through the framework root.
  void Reward(int amount);
  /// Remembers the global audio volume in _volume and mutes the global volume.
  void PauseSound();
  /// Asks for the volume to come back on the next frame.
  void ResumeSound();

  /// Restores the remembered volume one frame after ResumeSound.
  void Update() override;
};

}  // namespace Veyra
