// AdsSimulation: what the mediation SDK stand-in pretends the world is like — how long it
// takes to start, where the user lives for the consent flow, and the waterfall of networks
// with their fill rate, load latency, revenue and display time. Read from a JSON file
// (docs/ads-simulation.md; the packaged one is assets/ads/ads-simulation.json).
#pragma once
#include <string>
#include <vector>

#include "platform/sdk/ads/mediation_types.h"

namespace sdk::ads {

/// A closed range drawn uniformly; min == max gives a fixed value.
struct SimRange {
  double min = 0;
  double max = 0;
};

/// One network of the waterfall.
struct SimNetwork {
  std::string name;                 ///< network name reported in AdInfo ("AppLovin")
  bool interstitial = true;         ///< serves interstitial units (usually true)
  bool rewarded = true;             ///< serves rewarded units (usually true)
  double fillRate = 1.0;            ///< chance 0..1 that a request is filled (usually 0.5..1)
  SimRange loadLatency{0.5, 0.5};   ///< seconds one request to this network takes
  SimRange revenue{0.001, 0.01};    ///< US dollars per impression
  double displayTime = 5.0;         ///< seconds a shown ad stays on screen (usually 5..30)
  double displayFailRate = 0.0;     ///< chance 0..1 that showing fails (usually 0)
  double clickRate = 0.0;           ///< chance 0..1 that the user clicks a shown ad (usually 0)
  int rewardAmount = 10;            ///< reward of a completed rewarded ad (usually 10)
  std::string rewardLabel = "coins";  ///< reward name
};

/// The whole simulation.
struct AdsSimulation {
  double initLatency = 0.5;  ///< seconds from InitializeSdk to the initialised event
  ConsentFlowUserGeography consentFlowUserGeography = ConsentFlowUserGeography::Other;
  std::string countryCode = "US";  ///< reported in SdkConfiguration
  double consentFlowTime = 2.0;    ///< seconds the consent flow for an existing user stays open
  bool consentFlowFails = false;   ///< the consent flow ends with an error
  std::vector<SimNetwork> networks;  ///< the waterfall, in order
};

/// The simulation used when no file is given or found: one network that always fills.
[[nodiscard]] AdsSimulation DefaultAdsSimulation();

/// Parses simulation JSON; false with `error` set (and `out` untouched) when it is not valid.
bool ParseAdsSimulation(const std::string& jsonText, AdsSimulation& out, std::string& error);

/// Reads and parses a simulation file (a regular file of at most 16 MiB, nested at most 128
/// levels); false with `error` set when it cannot.
bool LoadAdsSimulationFile(const std::string& path, AdsSimulation& out, std::string& error);

/// Path of the packaged simulation below the assets folder ("ads/ads-simulation.json").
[[nodiscard]] std::string DefaultAdsSimulationPath();

}  // namespace sdk::ads
