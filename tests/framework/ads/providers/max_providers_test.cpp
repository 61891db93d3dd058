// The MAX providers over the simulated mediation SDK: start-up, loads, shows, the events they
// turn into state, rewards and the revenue record.
#include <gtest/gtest.h>

#include "framework/ads/providers/max_rwd_ads_provider.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using Veyra::Ads;
using Veyra::MaxAdsProvider;
using Veyra::MaxRwdAdsProvider;
using sdk::ads::MediationSdk;

class MaxProvidersTest : public AdsTest {
 protected:
  // The framework creates the providers itself, and the casts fetch the first entry of each group.
  // A null result means that another kind of provider stands first, which would make the later
  // checks meaningless.
  void StartMax(const std::string& extra = "") {
    ads = Start(MaxProfile(extra));
    ASSERT_NE(ads, nullptr);
    max = dynamic_cast<MaxAdsProvider*>(ads->adProviders[0]);
    rwd = dynamic_cast<MaxRwdAdsProvider*>(ads->adProvidersRwdVideo[0]);
    ASSERT_NE(max, nullptr);
    ASSERT_NE(rwd, nullptr);
  }
  void LoadBoth() {
    max->CacheAd();
    rwd->CacheAd();
    // The test networks answer after half a second, so one second leaves room for both loads to
    // finish.
    engine->RunFor(1);
    ASSERT_TRUE(max->HasAd());
    ASSERT_TRUE(rwd->HasAd());
  }

  veyra_test::SceneRef<Ads> ads{"ads"};
  veyra_test::SceneRef<MaxAdsProvider> max{"max"};
  veyra_test::SceneRef<MaxRwdAdsProvider> rwd{"rwd"};
};

TEST_F(MaxProvidersTest, TheSdkStartsWithTheProfilesKeyAndUnits) {
  StartMax();
  EXPECT_TRUE(MaxAdsProvider::IsMaxReady());
  ASSERT_TRUE(MaxAdsProvider::_configuration().has_value());
  EXPECT_EQ(MaxAdsProvider::_configuration()->consentFlowUserGeography, simulation.consentFlowUserGeography);
  EXPECT_EQ(max->_placement, "int-unit");
  EXPECT_EQ(rwd->_placement, "rwd-unit");
  EXPECT_TRUE(max->IsAvailable() && max->UseForStartAd());
  EXPECT_TRUE(rwd->IsAvailable());
  EXPECT_FALSE(rwd->UseForStartAd());
  EXPECT_EQ(max->GetName(), "max");
  EXPECT_EQ(rwd->GetName(), "max");
}

TEST_F(MaxProvidersTest, TheSdkKeyIsNeverLoggedInTheClear) {
  StartMax();
  // The masked form must be present as well, since a log that left the key out altogether would
  // pass the search below without proving the masking.
  EXPECT_TRUE(LogHas("sdkK****"));
  for (const engine::LogEntry& e : engine::Log::Captured())
    EXPECT_EQ(e.Format().find("7731-very-secret"), std::string::npos) << e.Format();
}

TEST_F(MaxProvidersTest, ALoadSetsLoadingUntilTheSdkAnswers) {
  StartMax();
  max->CacheAd();
  EXPECT_TRUE(max->IsLoadingAd());
  EXPECT_FALSE(max->HasAd());
  // CacheAd() only begins the load. The answer comes later through the SDK's events, which clear
  // the loading flag and set hasAd in one go.
  engine->RunFor(0.6);
  EXPECT_FALSE(max->IsLoadingAd());
  EXPECT_TRUE(max->hasAd);
  EXPECT_TRUE(max->HasAd());
  max->CacheAd();  // the SDK already holds a ready ad
  EXPECT_FALSE(max->IsLoadingAd());
}

TEST_F(MaxProvidersTest, AFailedLoadClearsBothFlags) {
  // A fill rate of 0 makes every load fail, and the failure arrives after half a second, inside
  // the 0.6 s run below.
  simulation.networks = {Network("Empty", 0.0, 0.5)};
  StartMax();
  // Without this the interstitial's hasAd would be false from the start, and the test could not
  // tell whether the failure event clears it.
  max->hasAd = true;  // a stale flag from an earlier ad
  max->CacheAd();
  rwd->CacheAd();
  engine->RunFor(0.6);
  EXPECT_FALSE(max->IsLoadingAd());
  EXPECT_FALSE(max->hasAd);
  EXPECT_FALSE(rwd->IsLoadingAd());
  EXPECT_FALSE(rwd->HasAd());
}

TEST_F(MaxProvidersTest, ShowingMarksTheFullScreenAdActiveForItsDisplayTime) {
  simulation.networks = {Network("SimNet", 1.0, 0.5, 4)};
  StartMax();
  LoadBoth();
  max->ShowAd();
  EXPECT_FALSE(max->HasAd()) << "a shown ad is used up";
  engine->Step();
  EXPECT_TRUE(Ads::isAdInterstitialActive());
  EXPECT_TRUE(ads->IsAdActive());
  engine->RunFor(3.5);
  EXPECT_TRUE(Ads::isAdInterstitialActive());
  engine->RunFor(0.6);
  EXPECT_FALSE(Ads::isAdInterstitialActive());

  rwd->ShowAd();
  engine->Step();
  EXPECT_TRUE(Ads::isAdInterstitialActive());
  engine->RunFor(4.1);
  EXPECT_FALSE(Ads::isAdInterstitialActive());
}

TEST_F(MaxProvidersTest, AFailedDisplayClearsTheActiveFlag) {
  sdk::ads::SimNetwork broken = Network("Broken", 1.0, 0.5);
  broken.displayFailRate = 1;
  simulation.networks = {broken};
  StartMax();
  LoadBoth();
  Ads::isAdInterstitialActive() = true;
  max->ShowAd();
  engine->Step();
  EXPECT_FALSE(Ads::isAdInterstitialActive());
  Ads::isAdInterstitialActive() = true;
  rwd->ShowAd();
  engine->Step();
  EXPECT_FALSE(Ads::isAdInterstitialActive());
}

TEST_F(MaxProvidersTest, ShowWithoutAReadyAdDoesNothing) {
  StartMax();
  max->ShowAd();
  rwd->ShowAd();
  engine->RunFor(1);
  EXPECT_EQ(MediationSdk::Showing(), nullptr);
  EXPECT_FALSE(Ads::isAdInterstitialActive());
}

TEST_F(MaxProvidersTest, ACompletedRewardedAdRewardsTheUserWithTheNetworksAmount) {
  StartMax();
  std::vector<int> rewards;
  ads->OnReward.Add([&](int amount) { rewards.push_back(amount); });
  LoadBoth();
  rwd->ShowAd();
  engine->RunFor(6);
  EXPECT_EQ(rewards, std::vector<int>{25});
  rwd->CacheAd();
  engine->RunFor(1);
  rwd->ShowAd();
  engine->RunFor(1);
  MediationSdk::CloseShowingAd();  // closed early: no reward
  engine->RunFor(6);
  EXPECT_EQ(rewards, std::vector<int>{25});
  EXPECT_FALSE(Ads::isAdInterstitialActive());
}

TEST_F(MaxProvidersTest, RevenueIsRecordedAsAdImpressionWithItsParametersInOrder) {
  simulation.networks = {Network("NetworkN", 1.0, 0.5, 2, 0.0123)};
  StartMax();
  LoadBoth();
  max->ShowAd();
  // Each ad stays up for 2 s, so the interstitial has ended before the rewarded ad is shown. This
  // also fixes the order of the two records: the interstitial first, the rewarded one second.
  engine->RunFor(3);
  rwd->ShowAd();
  engine->RunFor(3);
  auto revenue = Events("ad_impression");
  ASSERT_EQ(revenue.size(), 2u);
  std::vector<std::string> keys;
  // The keys are gathered by iteration because looking them up by name would not reveal their
  // order.
  for (auto it = revenue[0].params.begin(); it != revenue[0].params.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"}));
  EXPECT_EQ(revenue[0].params["ad_platform"], "MAX");
  EXPECT_EQ(revenue[0].params["ad_source"], "NetworkN");
  EXPECT_EQ(revenue[0].params["ad_unit_name"], "int-unit");
  EXPECT_EQ(revenue[0].params["ad_format"], "Interstitial");
  EXPECT_EQ(revenue[0].params["currency"], "USD");
  EXPECT_DOUBLE_EQ(revenue[0].params["value"].get<double>(), 0.0123);
  EXPECT_EQ(revenue[1].params["ad_unit_name"], "rwd-unit");
  EXPECT_EQ(revenue[1].params["ad_format"], "Rewarded");
}

TEST_F(MaxProvidersTest, WithoutARewardedUnitTheRewardedProviderReportsFalseAndIsUnavailable) {
  ads = Start(std::string(R"("appLovingSdkKey": ")") + SDK_KEY + R"(", "maxPlacementId": "int-unit")");
  ASSERT_NE(ads, nullptr);
  // A second provider is made by hand so that its callback can be watched. The framework's own
  // rewarded provider, started from the same profile, is checked at the end.
  auto* provider = engine::GameObject::Create("[max]", ads->gameObject())->AddComponent<MaxRwdAdsProvider>();
  std::vector<bool> answers;
  provider->Init(Veyra::VyApi::Settings(), true, [&](bool ok) { answers.push_back(ok); });
  // No frame runs between Init() and this check, so the callback was made inside Init().
  EXPECT_EQ(answers, std::vector<bool>{false}) << "at once";
  EXPECT_FALSE(provider->IsAvailable());
  EXPECT_FALSE(ads->adProvidersRwdVideo[0]->IsAvailable());
}

TEST_F(MaxProvidersTest, BeforeTheSdkIsReadyNothingLoadsOrShows) {
  simulation.initLatency = 30;  // longer than the start-up budget
  // Start-up gives up waiting for the SDK and returns all the same, so both providers exist while
  // IsMaxReady() is still false.
  StartMax();
  ASSERT_FALSE(MaxAdsProvider::IsMaxReady());
  EXPECT_FALSE(ads->AreAdsInitialized());
  max->CacheAd();
  rwd->CacheAd();
  EXPECT_FALSE(max->IsLoadingAd());
  EXPECT_FALSE(rwd->IsLoadingAd());
  EXPECT_FALSE(max->HasAd());
  max->ShowAd();
  engine->RunFor(1);
  EXPECT_EQ(MediationSdk::Showing(), nullptr);
  // The limit is 3600 frames, 60 s at 60 frames a second and thus beyond the 30 s latency. The
  // late answer still completes initialisation, with no second call from the test.
  ASSERT_TRUE(engine->RunUntil([] { return MaxAdsProvider::IsMaxReady(); }, 60 * 60));
  EXPECT_TRUE(ads->AreAdsInitialized());
  EXPECT_TRUE(LogHas("================================= INIT MAX DONE"));
}

}  // namespace
}  // namespace veyra_test
