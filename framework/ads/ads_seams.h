// AdsSeams: the hooks through which the orchestrator reaches the ad parts built on top of it
// — the experience-ad detour scene and the audio-ad manager. Those parts install their hooks
// when they register; until then the orchestrator loads scenes directly and has no audio ads.
#pragma once
#include <functional>
#include <string>

#include "framework/ads/prepare_experience_ad_mode.h"

namespace Veyra {

class AudioAdsManager;
struct BuildProfile;

/// The experience-ad detour (the "experience-ad" scene).
struct ExperienceAdHooks {
  /// Starts the detour to `sceneAfterAd`, loading asynchronously when `async`.
  std::function<void(const std::string& sceneAfterAd, bool async)> LoadAd;
  /// Prepares an ad for the given display.
  std::function<void(PrepareExperienceAdMode mode)> PrepareAd;
};

/// The audio-ad manager's operations as the orchestrator uses them.
struct AudioAdsHooks {
  /// Creates the "[audioAds]" root object with a manager set up from the profile (key,
  /// app id, position) and returns the manager; null when it cannot.
  std::function<AudioAdsManager*(const BuildProfile& profile)> Create;
  std::function<bool(AudioAdsManager*)> IsAvailable;  ///< the manager's IsAvailable()
  std::function<void(AudioAdsManager*)> ShowAd;       ///< the manager's ShowAd()
  std::function<void(AudioAdsManager*)> CloseAd;      ///< the manager's CloseAd()
};

/// The installed hooks (empty members: not installed).
[[nodiscard]] ExperienceAdHooks& ExperienceAdSeam();
[[nodiscard]] AudioAdsHooks& AudioAdsSeam();

}  // namespace Veyra
