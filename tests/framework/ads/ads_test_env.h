// The fixture of the advertising tests: the framework core's fixture (fresh engine on the
// simulated clock, temporary data folder, process state reset, log captured) plus a started
// framework whose "[ads]" orchestrator runs over the simulated mediation SDK, a provider
// whose state a test drives by hand, and readers of the analytics record.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ads/ad_provider_base.h"
#include "framework/ads/ads.h"
#include "framework/ads/ads_components.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/privacy/vy_privacy.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/analytics/analytics_platform.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {

/// A provider whose answers a test sets; it counts what the orchestrator asks of it.
class FakeProvider : public Veyra::AdProviderBase {
 public:
  std::string name = "fake";
  bool available = true;
  bool startAd = true;
  bool monoscopic = false;
  /// What CacheAd does: start loading (true) or nothing.
  bool loadsOnCache = true;
  int cacheCalls = 0;
  int showCalls = 0;
  int monoscopicShows = 0;

  void CacheAd() override {
    ++cacheCalls;
    if (loadsOnCache) loadingAd = true;
  }
  void ShowAd() override {
    ++showCalls;
    hasAd = false;
  }
  [[nodiscard]] bool SupportsEx(ADSUPPORTEX supp) override { return monoscopic && supp == ADSUPPORTEX::VRMonoscopic; }
  [[nodiscard]] bool UseForStartAd() override { return startAd; }
  [[nodiscard]] bool IsAvailable() override { return available; }
  [[nodiscard]] std::string GetName() override { return name; }
  void ShowAdMonoscopic() { ++monoscopicShows; }
  void DeclareMessages(engine::MessageTable& table) override {
    AdProviderBase::DeclareMessages(table);
    table.On("ShowAdMonoscopic", &FakeProvider::ShowAdMonoscopic);
  }

  /// Ends the load as the network would.
  void FinishLoad(bool filled) {
    loadingAd = false;
    hasAd = filled;
  }
};

/// One analytics record line.
struct AnalyticsLine {
  std::string event;
  nlohmann::ordered_json params;
};

class AdsTest : public FrameworkTest {
 protected:
  static constexpr const char* SDK_KEY = "sdkKEY-7731-very-secret-value";

  void SetUp() override {
    FrameworkTest::SetUp();
    Veyra::RegisterAdsComponents();
    sdk::ads::MediationSdk::SetSeed(99);
    simulation.initLatency = 0.5;
    simulation.networks = {Network("SimNet", 1.0, 0.5)};
  }

  /// A network of the simulation with a fixed latency and revenue.
  static sdk::ads::SimNetwork Network(const std::string& name, double fill, double latency, double displayTime = 5,
                                      double revenue = 0.0123) {
    sdk::ads::SimNetwork n;
    n.name = name;
    n.fillRate = fill;
    n.loadLatency = {latency, latency};
    n.revenue = {revenue, revenue};
    n.displayTime = displayTime;
    n.rewardAmount = 25;
    return n;
  }

  /// The profile fields of a build with the mediation key and both ad units, plus `extra`.
  static std::string MaxProfile(const std::string& extra = "") {
    return std::string(R"("appLovingSdkKey": ")") + SDK_KEY +
           R"(", "maxPlacementId": "int-unit", "maxRwdPlacementId": "rwd-unit")" + (extra.empty() ? "" : ", " + extra);
  }

  /// Starts the framework with a profile of `profileFields`, for a user who has settled the
  /// basic consent (so the start-up waits for the ads); the root caches its first
  /// interstitial when `cacheAd`; `top` adds keys to the settings asset itself (shared
  /// variables). Returns the orchestrator (null when start-up failed).
  Veyra::Ads* Start(const std::string& profileFields, bool cacheAd = false, const std::string& top = "") {
    VY::Privacy::API::vyPrivacy::SetConsent(VY::Privacy::API::vyPrivacy::TOPIC_BASIC, true);
    sdk::ads::MediationSdk::UseSimulation(simulation);
    UseSettings(SettingsJson(profileFields, top));
    WatchInitComplete();
    MakeRoot([cacheAd](Veyra::VyApi& api) {
      api.cacheAd = cacheAd;
      api.actionReady = Veyra::ActionReady::Nothing;
    });
    // The dependency check answers on a worker thread; simulated frames must not outrun it.
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    if (!RunUntilStarted()) return nullptr;
    return Veyra::VyApi::Ads();
  }

  /// A fake provider on a new child of the orchestrator's object.
  FakeProvider* Fake(Veyra::Ads* ads, const std::string& name) {
    auto* p = engine::GameObject::Create("[" + name + "]", ads->gameObject())->AddComponent<FakeProvider>();
    p->name = name;
    return p;
  }

  [[nodiscard]] double Now() const { return engine->clock().RealtimeSinceStartup(); }
  /// Runs frames until the real-time clock reads `seconds`.
  void RunUntilClock(double seconds) {
    ASSERT_TRUE(engine->RunUntil([&] { return Now() >= seconds; }, 1000000));
  }

  /// Every line of analytics.jsonl, in order.
  [[nodiscard]] std::vector<AnalyticsLine> AnalyticsRecord() const {
    std::vector<AnalyticsLine> out;
    std::istringstream in(engine::testing::ReadFile(data.File(sdk::analytics::AnalyticsPlatform::FILE_NAME)));
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::ordered_json::parse(line, nullptr, false);
      if (j.is_discarded() || !j.contains("event")) continue;
      out.push_back({j["event"].get<std::string>(), j.value("params", nlohmann::ordered_json::object())});
    }
    return out;
  }
  /// The recorded lines of one event.
  [[nodiscard]] std::vector<AnalyticsLine> Events(const std::string& name) const {
    std::vector<AnalyticsLine> out;
    for (auto& l : AnalyticsRecord())
      if (l.event == name) out.push_back(l);
    return out;
  }

  sdk::ads::AdsSimulation simulation;
};

}  // namespace veyra_test
