// vyAds: the framework's published scripting interface for ads — interstitials, scene
// (experience) ads and layout ads. Everything forwards to the orchestrator through the
// framework root; the only state kept here is the corner layout ad's, which no network
// serves yet (layout ads are inert: preloading marks them loading, nothing makes them ready).
#pragma once
#include <string>

#include "framework/ads/ad_state.h"

namespace engine {
class Routine;
}

namespace VY::Ads::API {

/// Kinds of layout ad.
enum class LayoutAdType { CornerAd = 100 };

/// Which display an ad is for; numerically equal to Veyra::PrepareExperienceAdMode.
enum class AdDisplayMode { Current = 0, Normal = 1, VR = 2 };

class vyAds {
 public:
  /// State of the corner layout ad (starts NoAd; PreloadLayoutAd makes it Loading).
  static AdState& _cornerAdState();

  /// Marks the corner ad as loading, whatever the type.
  static void PreloadLayoutAd(LayoutAdType type);
  /// The corner ad's state, whatever the type.
  [[nodiscard]] static AdState GetLayoutAdState(LayoutAdType type);
  /// Layout ads are not served: nothing happens.
  static void ShowLayoutAd(LayoutAdType type);
  /// Layout ads are not served: nothing happens.
  static void CloseLayoutAd(LayoutAdType type);

  /// Asks the orchestrator to cache an interstitial.
  static void PreloadInterstitial();
  /// Shows a ready interstitial (usually subject to the cooldown).
  static void ShowInterstitial(bool useCooldown = true);
  /// Loading first (even when another network holds an ad), then AdReady, else NoAd.
  [[nodiscard]] static AdState GetInterstitialState();
  /// Seconds until a cooldown-bound interstitial may show; 0 without the orchestrator.
  [[nodiscard]] static float GetInterstitialCooldown();

  /// Prepares an experience ad for the display (usually Current).
  static void PreloadSceneAd(AdDisplayMode adDisplay = AdDisplayMode::Current);
  /// Goes to `nextScene` through the experience-ad scene (usually subject to the cooldown).
  static void ShowSceneAd(const std::string& nextScene, bool useCooldown = true);


 private:
  /// Runs `routine` on the framework's runtime behaviour (the root, or the persistent host).
  static void StartRoutine(engine::Routine routine);
};

}  // namespace VY::Ads::API
