// The ad facade and the ad behaviours: vyAds's states and forwarding, EasyAd's start action
// and its early skip, and the game's UniversalAds interstitial routine with the cooldown and
// a stopped clock.
#include <gtest/gtest.h>

#include "framework/ads/easy_ad.h"
#include "framework/ads/universal_ads.h"
#include "platform/engine/core/game_object.h"
#include "tests/framework/ads/detour_test_env.h"

namespace veyra_test {
namespace {

using Veyra::Ads;
using Veyra::EasyAd;
using VY::Ads::API::AdDisplayMode;
using VY::Ads::API::AdState;
using VY::Ads::API::LayoutAdType;
using VY::Ads::API::vyAds;

// Adds nothing to DetourTest; it only gives the tests a suite name of their own. `engine`,
// `provider` and helpers such as StartWithProvider come from the base.
class AdFacadeTest : public DetourTest {};

TEST_F(AdFacadeTest, LayoutAdsAreLoadingOnceAskedWhateverTheType) {
  EXPECT_EQ(vyAds::GetLayoutAdState(LayoutAdType::CornerAd), AdState::NoAd);
  vyAds::PreloadLayoutAd(static_cast<LayoutAdType>(7));
  // Only type 7 was preloaded, yet 100 and -1 are Loading too: the state is shared by all types
  // and not kept for each one.
  for (int type : {100, 7, -1}) EXPECT_EQ(vyAds::GetLayoutAdState(static_cast<LayoutAdType>(type)), AdState::Loading);
  vyAds::ShowLayoutAd(LayoutAdType::CornerAd);
  vyAds::CloseLayoutAd(LayoutAdType::CornerAd);
  EXPECT_EQ(vyAds::GetLayoutAdState(LayoutAdType::CornerAd), AdState::Loading) << "nothing else changes the state";
}

TEST_F(AdFacadeTest, InterstitialStateTestsLoadingBeforeReady) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  auto* second = Fake(ads, "second");
  // The state is worked out over the whole provider list, so a second provider is needed to show
  // how two differing ones combine.
  ads->adProviders.push_back(second);
  struct Case {
    bool firstLoading, firstReady, secondLoading, secondReady;
    AdState expected;
  };
  // The fourth case decides the order: the first provider has an ad ready while the second is
  // loading, and the answer is Loading. A test for readiness first would give AdReady.
  for (Case c : {Case{false, false, false, false, AdState::NoAd}, Case{false, true, false, false, AdState::AdReady},
                 Case{true, false, false, false, AdState::Loading}, Case{false, true, true, false, AdState::Loading},
                 Case{false, false, false, true, AdState::AdReady}}) {
    provider->loadingAd = c.firstLoading;
    provider->hasAd = c.firstReady;
    second->loadingAd = c.secondLoading;
    second->hasAd = c.secondReady;
    EXPECT_EQ(vyAds::GetInterstitialState(), c.expected) << c.firstLoading << c.firstReady << c.secondLoading << c.secondReady;
  }
}

TEST_F(AdFacadeTest, InterstitialsAndSceneAdsForwardToTheOrchestrator) {
  Ads* ads = StartWithProvider(false, R"("adCooldownTime": 30)");
  ASSERT_NE(ads, nullptr);
  UseScenes();
  provider->loadsOnCache = false;
  vyAds::PreloadInterstitial();
  engine->Step();
  EXPECT_EQ(provider->cacheCalls, 1);
  provider->Fill();
  vyAds::ShowInterstitial();
  EXPECT_EQ(provider->showCalls, 1);
  DisplayingProvider::Hide();
  EXPECT_NEAR(vyAds::GetInterstitialCooldown(), 30, 0.1);
  provider->Fill();
  vyAds::ShowInterstitial();
  EXPECT_EQ(provider->showCalls, 1) << "the cooldown holds";
  vyAds::ShowInterstitial(false);
  EXPECT_EQ(provider->showCalls, 2);
  DisplayingProvider::Hide();

  ads->lastAdTime = 0;
  ads->last_cache_call_interstitial = 0;
  vyAds::PreloadSceneAd(AdDisplayMode::Current);  // VR is off: an interstitial is cached
  EXPECT_GT(ads->last_cache_call_interstitial, 0);
  vyAds::ShowSceneAd("LevelA");
  EXPECT_EQ(Veyra::Internal::ExperienceAdSceneManager::sceneAfterAd(), "LevelA");
  ASSERT_TRUE(RunUntilScene("experience-ad", 1)) << "loaded asynchronously";
}

// One start action with its expected effects: how many ads of each kind are shown, and whether a
// cache call of each kind is made.
struct StartActionCase {
  EasyAd::AdAction action;
  int shows, rewardedShows;
  bool interstitialCached, rewardedCached;
};

TEST_F(AdFacadeTest, EasyAdRunsItsStartActionOnceTheFrameworkIsReady) {
  for (StartActionCase c : {StartActionCase{EasyAd::AdAction::None, 0, 0, false, false},
                            StartActionCase{EasyAd::AdAction::CacheAd, 0, 0, true, false},
                            StartActionCase{EasyAd::AdAction::CacheRewardedVideo, 0, 0, false, true},
                            StartActionCase{EasyAd::AdAction::ShowAd, 1, 0, false, false},
                            StartActionCase{EasyAd::AdAction::ShowRewardedVideoAd, 0, 1, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    // Each case needs a fresh framework, or the show counts and cache times of the case before
    // would leak into its checks.
    Restart();
    Ads* ads = StartWithProvider(true);
    ASSERT_NE(ads, nullptr);
    provider->hasAd = false;  // a cache call must not be refused by a ready ad
    if (c.shows) provider->Fill();
    auto* rewarded = Fake(ads, "rwd");
    // Only the case that expects a rewarded show gets a rewarded ad, so the rewarded cache call
    // finds none ready.
    rewarded->hasAd = c.rewardedShows > 0;
    ads->adProvidersRwdVideo = {rewarded};
    auto* easy = engine::GameObject::Create("Easy")->AddComponent<EasyAd>();
    // Setting the action after AddComponent is early enough, because the component's start runs in
    // the step below.
    easy->actionAtStart = c.action;
    engine->Step();
    EXPECT_EQ(provider->showCalls, c.shows);
    EXPECT_EQ(rewarded->showCalls, c.rewardedShows);
    // Compared with the expected flag and not just tested for true, so a cache call in a case that
    // should make none fails as well.
    EXPECT_EQ(ads->last_cache_call_interstitial > 0, c.interstitialCached);
    EXPECT_EQ(ads->last_cache_call_rwd > 0, c.rewardedCached);
  }
}

TEST_F(AdFacadeTest, EasyAdStartedBeforeTheFrameworkIsReadyShowsNothingAndDoesNotRetry) {
  auto* easy = engine::GameObject::Create("Easy")->AddComponent<EasyAd>();
  easy->actionAtStart = EasyAd::AdAction::ShowAd;
  engine->Step();  // its start runs now, before any framework
  EXPECT_TRUE(easy->IsStarted());
  easy->ShowAd();  // the button actions wait for the framework too
  Ads* ads = StartWithProvider(true);
  ASSERT_NE(ads, nullptr);
  // A second of frames gives a postponed show the time to happen; an ad is ready, so a retry would
  // be counted.
  engine->RunFor(1);
  EXPECT_EQ(provider->showCalls, 0);
  EXPECT_FALSE(LogHas("no VyApi root")) << "asking too early must not try to start the framework";
  easy->ShowAd();
  EXPECT_EQ(provider->showCalls, 1) << "once ready, the button action works";
}

TEST_F(AdFacadeTest, EasyAdShowVRAdFallsBackToAMonoscopicAdOnlyWhenANetworkSupportsOne) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  auto* vrNet = Fake(ads, "vrnet");
  vrNet->hasAd = true;
  ads->adProvidersVR = {vrNet};
  auto* easy = engine::GameObject::Create("Easy")->AddComponent<EasyAd>();
  easy->ShowVRAd();  // VR is off, the network has no monoscopic ads
  EXPECT_EQ(vrNet->showCalls + vrNet->monoscopicShows, 0);
  // Only this flag changes between the two calls, so the ad shown next is due to it alone.
  vrNet->monoscopic = true;
  easy->ShowVRAd();
  EXPECT_EQ(vrNet->monoscopicShows, 1);
  EXPECT_EQ(vrNet->showCalls, 0);
}

class UniversalAdsTest : public DetourTest {
 protected:
  /// Runs ShowInterstitial(panel) on a fresh behaviour; returns its handle.
  engine::RoutineHandle RunShowInterstitial(engine::GameObject* panel) {
    // The routine needs a behaviour to run on; a bare one on a new object is enough.
    auto* host = engine::GameObject::Create("Host")->AddComponent<engine::Behaviour>();
    return host->StartCoroutine(UniversalAds::ShowInterstitial(panel));
  }
};

TEST_F(UniversalAdsTest, DuringTheCooldownThePanelIsNeverShownAndTheRoutineEndsAfterAFrame) {
  Ads* ads = StartWithProvider(true, R"("adCooldownTime": 60)");
  ASSERT_NE(ads, nullptr);
  // Starts the cooldown without showing an ad. The provider has one ready, so a show count of 0 at
  // the end is the cooldown's doing.
  ads->IssueAdCooldown();
  auto* panel = engine::GameObject::Create("Panel");
  panel->SetActive(false);
  engine::RoutineHandle h = RunShowInterstitial(panel);
  EXPECT_TRUE(h.IsRunning());
  EXPECT_FALSE(panel->activeSelf());
  engine->Step();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(provider->showCalls, 0);
}

TEST_F(UniversalAdsTest, ThePanelFramesTheAdAndAStoppedClockHoldsTheRoutine) {
  Ads* ads = StartWithProvider(true);
  ASSERT_NE(ads, nullptr);
  auto* panel = engine::GameObject::Create("Panel");
  panel->SetActive(false);
  // The clock must stop before the routine starts, so that none of its first wait can pass.
  engine::Time::set_timeScale(0);
  engine::RoutineHandle h = RunShowInterstitial(panel);
  EXPECT_TRUE(panel->activeSelf());
  engine->RunFor(5);
  EXPECT_EQ(provider->showCalls, 0) << "0.3 s of game time never pass at time scale 0";
  engine::Time::set_timeScale(1);
  // 0.35 s is just over the 0.3 s wait, so the ad is shown, while the panel is still up during a
  // second wait. Another 0.35 s ends that one too, which hides the panel and finishes the routine.
  engine->RunFor(0.35);
  EXPECT_EQ(provider->showCalls, 1);
  EXPECT_TRUE(panel->activeSelf());
  engine->RunFor(0.35);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(UniversalAdsTest, ExperienceAdsArePreparedForBothDisplaysOrTheCurrentOne) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  // With true only the current display is prepared. VR is off, so the VR cache time stays 0 until
  // the call without an argument.
  UniversalAds::PrepareExperienceAds(true);
  EXPECT_GT(ads->last_cache_call_interstitial, 0);
  EXPECT_EQ(ads->last_cache_call_vr, 0);
  UniversalAds::PrepareExperienceAds();
  EXPECT_GT(ads->last_cache_call_vr, 0) << "VR first, then normal";
  EXPECT_FALSE(UniversalAds::CanShowInterstitial());
  // Being asked to cache is not enough: the answer turns true only once the provider holds an ad.
  provider->Fill();
  EXPECT_TRUE(UniversalAds::CanShowInterstitial());
}

}  // namespace
}  // namespace veyra_test
