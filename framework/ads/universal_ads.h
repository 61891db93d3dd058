// UniversalAds: the game's static doorway to interstitials and experience ads. Every call
// goes to the framework root's ad orchestrator; with no root (or no orchestrator) calls do
// nothing and queries answer false, so scenes also run without the framework.
#pragma once
#include <string>

#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

class UniversalAds {
 public:
  /// With `current`: prepares an experience ad for the mode the app is in; else for VR, then normal mode.
  static void PrepareExperienceAds(bool current = false);
  /// Opens `levelId` through the experience-ad scene, subject to the ad cooldown; directly
  /// when the ad service is not there (the framework did not initialise).
  static void LoadExperienceAd(const std::string& levelId);
  /// Asks the orchestrator to cache an interstitial.
  static void CacheInterstitial();
  /// Whether an interstitial can be shown now (ready and no cooldown running).
  [[nodiscard]] static bool CanShowInterstitial();
  /// Routine: shows an interstitial with `whileLoading` on screen around it (0.3 s of game
  /// time before and after); ends after one frame when none can be shown. Run it with co_await.
  static engine::Routine ShowInterstitial(engine::GameObject* whileLoading = nullptr);
};
