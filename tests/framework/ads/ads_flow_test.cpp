// A whole run of the advertising: the framework starts, caches its first interstitial through
// the task queue, shows interstitials and a rewarded video with the cooldowns, and the
// analytics record holds every impression and its revenue under the platform's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/framework/ads/ads_test_env.h"

namespace veyra_test {
namespace {

using Veyra::Ads;

class AdsFlowTest : public AdsTest {};

TEST_F(AdsFlowTest, StartUpCachesTheFirstInterstitialThroughTheQueue) {
  Ads* ads = Start(MaxProfile(), true);
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(completedWith_, std::vector<bool>{true});
  EXPECT_TRUE(ads->HasAd()) << "start-up went on once the first interstitial was there";
  // The queue's walk notes the ad at its next poll, which may come after start-up went on.
  engine->RunFor(1);
  int at = LineIndex("I [veyra] 0;2;2");
  ASSERT_GE(at, 0);
  for (const char* line : {"tq: start ExecuteTask (orq.ad.interstitial)", "================== start cache",
                           "================== cacheAd (called)", "================== cache has ad",
                           "tq: end ExecuteTask (orq.ad.interstitial)"}) {
    at = LineIndex(line, at);
    ASSERT_GE(at, 0) << line;
  }
  EXPECT_TRUE(ads->HasAd());
  EXPECT_EQ(ads->GetCachedAdProvider(), "max");
  EXPECT_FLOAT_EQ(ads->last_cache_call_interstitial, 0);
}

TEST_F(AdsFlowTest, ImpressionsAndRevenueReachTheAnalyticsRecordWithConvertedNames) {
  simulation.networks = {Network("SimNet", 1.0, 0.5, 5, 0.0123)};
  Ads* ads = Start(MaxProfile(R"("adStartCooldownTime": 15, "adCooldownTime": 30, "rewardedGivesCooldown": false)"), true);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(ads->HasAd());
  ASSERT_LT(Now(), 15);

  ads->ShowAd();  // the start cooldown still runs
  EXPECT_TRUE(LogHas("I [veyra] wait ad cooldown"));
  EXPECT_TRUE(Events("vy_show_ad").empty());

  RunUntilClock(15.05);
  ads->ShowAd();
  const double firstShow = Now();
  EXPECT_FALSE(ads->HasAd());
  engine->Step();
  EXPECT_TRUE(ads->IsAdActive());
  engine->RunFor(5.1);
  EXPECT_FALSE(ads->IsAdActive());

  // The game asks for the next ad; it is ready long before the cooldown ends.
  ads->CacheAd();
  engine->RunFor(1.5);
  ASSERT_TRUE(ads->HasAd());
  ads->ShowAd();
  EXPECT_EQ(Events("vy_show_ad").size(), 1u) << "the cooldown holds the second interstitial";
  EXPECT_NEAR(ads->GetRemainingCooldown(), 30 - (Now() - firstShow), 1e-3);
  RunUntilClock(firstShow + 30.05);
  ads->ShowAd();
  engine->RunFor(5.1);

  // A rewarded video shows at once and, with rewardedGivesCooldown off, starts no cooldown.
  std::vector<int> rewards;
  ads->OnReward.Add([&](int amount) { rewards.push_back(amount); });
  ads->CacheRewardedVideo();
  engine->RunFor(1.5);
  ASSERT_TRUE(ads->HasRewardedVideo());
  const float lastAd = ads->lastAdTime;
  ads->ShowRewardedVideo();
  engine->RunFor(5.1);
  EXPECT_EQ(rewards, std::vector<int>{25});
  EXPECT_FLOAT_EQ(ads->lastAdTime, lastAd);

  auto shows = Events("vy_show_ad");
  ASSERT_EQ(shows.size(), 2u);
  for (auto& s : shows) {
    EXPECT_EQ(s.params["provider"], "max");
    EXPECT_EQ(s.params["customer"], "-") << "an empty string is sent as -";
  }
  auto rewarded = Events("vy_show_rwd_video");
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].params["provider"], "max");
  auto impressions = Events("vy_ad_impression");
  ASSERT_EQ(impressions.size(), 3u);
  EXPECT_EQ(impressions[0].params["type"], "interstitial");
  EXPECT_EQ(impressions[2].params["type"], "rewardedVideo");
  EXPECT_EQ(impressions[2].params["paid"], "True");
  EXPECT_TRUE(impressions[0].params.contains("vrenabled"));

  auto revenue = Events("ad_impression");
  ASSERT_EQ(revenue.size(), 3u);
  EXPECT_EQ(revenue[0].params["ad_format"], "Interstitial");
  EXPECT_EQ(revenue[2].params["ad_format"], "Rewarded");
  for (auto& r : revenue) {
    EXPECT_EQ(r.params["ad_platform"], "MAX");
    EXPECT_EQ(r.params["ad_source"], "SimNet");
    EXPECT_DOUBLE_EQ(r.params["value"].get<double>(), 0.0123);
  }
  // Each impression comes before its revenue; no event keeps its framework spelling.
  auto record = AnalyticsRecord();
  int impressionsSeen = 0, revenueSeen = 0;
  for (auto& l : record) {
    EXPECT_EQ(l.event.find_first_of(".- "), std::string::npos) << l.event;
    if (l.event == "vy_ad_impression") ++impressionsSeen;
    if (l.event == "ad_impression") {
      EXPECT_LT(revenueSeen++, impressionsSeen);
    }
  }
}

TEST_F(AdsFlowTest, TheSameSeedGivesTheSameRun) {
  // Two networks that fill half the time: which one serves each ad depends on the seed only.
  auto run = [this](uint64_t seed) {
    simulation.networks = {Network("Alpha", 0.5, 0.3), Network("Beta", 0.5, 0.4)};
    sdk::ads::MediationSdk::SetSeed(seed);
    std::vector<std::string> served;
    Ads* ads = Start(MaxProfile(), true);
    if (!ads) return served;
    for (int i = 0; i < 12; ++i) {
      ads->CacheAdWithRetry(0, 0.5f);
      engine->RunFor(8);
      served.push_back(ads->HasAd() ? "ad" : "none");
      ads->ShowAd(false);
      engine->RunFor(6);
    }
    for (auto& r : Events("ad_impression")) served.push_back(r.params["ad_source"].get<std::string>());
    return served;
  };
  std::vector<std::string> first = run(5);
  // A fresh engine, data folder state and SDK, as a second process with the same seed.
  TearDown();
  SetUp();
  completed_ = false;
  std::filesystem::remove(data.File(sdk::analytics::AnalyticsPlatform::FILE_NAME));
  std::filesystem::remove(data.File("prefs.json"));
  std::vector<std::string> second = run(5);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_NE(std::find(first.begin(), first.end(), "Alpha"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "Beta"), first.end());
}

}  // namespace
}  // namespace veyra_test
