// MediationSdk: the stand-in for the ad mediation SDK (one key, one initialisation, a
// consent flow, interstitial and rewarded ad units), simulated from an AdsSimulation.
//
// Limits: no real network is contacted. A load walks the simulated waterfall (each network
// takes its load latency and fills with its fill rate, drawn from an engine::Rng seeded once,
// so a seed repeats a run exactly); a show keeps the ad "on screen" for its network's display
// time. Every delay runs on the engine's real-time clock (RealtimeSinceStartup: simulated in
// tests and headless runs), and every event is delivered on the main thread at the start of a
// frame. A window run draws its full-screen overlay from Showing() and may end an ad early with
// CloseShowingAd(). The SDK key is a secret: it is logged masked only.
//
// State lives with the current engine (a new engine starts a fresh SDK); the simulation and
// the seed are chosen for the process, before or after the engine exists.
// Dependencies: engine_core; nlohmann/json inside the .cpp for the simulation file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sdk/ads/ads_simulation.h"
#include "platform/sdk/ads/mediation_types.h"

namespace sdk::ads {

/// The events of one ad format, in the order the SDK can raise them for one ad.
struct AdUnitEvents {
  MediationEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;        ///< an ad is ready
  MediationEvent<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;  ///< the waterfall gave nothing
  MediationEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;     ///< the ad is on screen
  MediationEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;  ///< showing failed
  MediationEvent<const std::string&, const AdInfo&> OnAdClickedEvent;       ///< the user clicked it
  MediationEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;   ///< the impression earned revenue
  MediationEvent<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;  ///< rewarded only
  MediationEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;        ///< the ad left the screen
};

/// The ad on screen, for the window's overlay.
struct AdDisplay {
  AdInfo info;            ///< what is shown
  double startedAt = 0;   ///< real-time clock when it appeared
  double duration = 0;    ///< seconds it stays (the network's display time)
};

class MediationSdk {
 public:
  // Process-wide choices (command line, tests).
  /// Uses this simulation for SDKs created from now on and for the current one.
  static void UseSimulation(const AdsSimulation& simulation);
  /// Reads a simulation file and uses it; false (logged, nothing changed) when it cannot.
  static bool UseSimulationFile(const std::string& path);
  /// The simulation in use: the chosen one, else the packaged file, else DefaultAdsSimulation().
  [[nodiscard]] static const AdsSimulation& Simulation();
  /// Seed of the simulation's random numbers (usually the program's --seed); without one the
  /// SDK draws its seed from engine::Random when it is created.
  static void SetSeed(uint64_t seed);
  /// Forgets the chosen simulation and seed and the current engine's SDK state (tests).
  static void Reset();

  // Initialisation.
  /// Sets the SDK key (a secret; logged masked).
  static void SetSdkKey(const std::string& sdkKey);
  /// Starts the SDK; the initialised event follows after the simulation's init latency.
  /// Without a key it logs an error and never initialises. A second call does nothing.
  static void InitializeSdk();
  /// True once the initialised event was raised.
  [[nodiscard]] static bool IsInitialized();
  /// The configuration once initialised, else null.
  [[nodiscard]] static const SdkConfiguration* GetSdkConfiguration();
  /// Raised once with the configuration when the SDK has started.
  [[nodiscard]] static MediationEvent<const SdkConfiguration&>& OnSdkInitializedEvent();

  /// Opens the consent flow for an existing user; `done` gets null on success or the error.
  /// Before initialisation it answers at once with an error.
  static void ShowCmpForExistingUser(std::function<void(const ErrorInfo*)> done);
  /// True while the consent flow is open.
  [[nodiscard]] static bool IsCmpShowing();

  // Interstitial ad units.
  [[nodiscard]] static bool IsInterstitialReady(const std::string& adUnitId);
  /// Starts loading (nothing while it loads or is ready); raises loaded or load failed later.
  static void LoadInterstitial(const std::string& adUnitId);
  /// Shows the ready ad; without one raises display failed.
  static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                               const std::string& customData = "");
  [[nodiscard]] static AdUnitEvents& Interstitial();

  // Rewarded ad units.
  [[nodiscard]] static bool IsRewardedAdReady(const std::string& adUnitId);
  static void LoadRewardedAd(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                             const std::string& customData = "");
  [[nodiscard]] static AdUnitEvents& Rewarded();

  // The full-screen overlay.
  /// The ad on screen, or null.
  [[nodiscard]] static const AdDisplay* Showing();
  /// Ends the ad on screen now (the user closed it): a rewarded ad closed before its display
  /// time grants no reward. Does nothing when no ad shows.
  static void CloseShowingAd();

  /// True while a load of this unit is under way.
  [[nodiscard]] static bool IsLoading(const std::string& adUnitId);
};

}  // namespace sdk::ads
