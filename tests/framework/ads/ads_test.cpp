// Ads: provider lists and their order, initialisation counting, cache walks through the task
// queue, retries, shows with cooldowns on the real-time clock, rewards, VR and the rest.
#include <gtest/gtest.h>

#include <climits>

#include "framework/ads/ads_seams.h"
#include "framework/ads/providers/max_rwd_ads_provider.h"
#include "framework/ads/providers/poki_ads_provider.h"
#include "framework/ads/providers/poki_rewarded_ads_provider.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using Veyra::Ads;
using Veyra::AdProviderBase;
using Veyra::PQ;
using Veyra::TaskPriority;

// Keeps the list's order, so comparing the result with an expected vector checks the sequence as
// well as the members.
std::vector<std::string> Names(const std::vector<AdProviderBase*>& list) {
  std::vector<std::string> out;
  for (AdProviderBase* p : list) out.push_back(p->GetName());
  return out;
}

// ---------------------------------------------------------------- building the lists

TEST_F(AdsTest, StartUpBuildsFourProvidersAndWaitsForTheSdkToReport) {
  // Longer than the fixture's 0.5 s, so the root polls at least once while the SDK is still
  // starting. It has to be set before Start, which hands the simulation to the SDK.
  simulation.initLatency = 2.5;
  Ads* ads = Start(MaxProfile());
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->gameObject()->name, "[ads]");
  std::vector<std::string> children;
  for (engine::GameObject* c : ads->gameObject()->children()) children.push_back(c->name);
  // Interstitial and rewarded providers sit on separate child objects that share names, so the
  // names cannot tell the two kinds apart. The casts below check the concrete types.
  EXPECT_EQ(children, (std::vector<std::string>{"[max]", "[poki]", "[max]", "[poki]"}));
  ASSERT_EQ(ads->adProviders.size(), 2u);
  EXPECT_NE(dynamic_cast<Veyra::MaxAdsProvider*>(ads->adProviders[0]), nullptr);
  EXPECT_NE(dynamic_cast<Veyra::PokiAdsProvider*>(ads->adProviders[1]), nullptr);
  ASSERT_EQ(ads->adProvidersRwdVideo.size(), 2u);
  EXPECT_NE(dynamic_cast<Veyra::MaxRwdAdsProvider*>(ads->adProvidersRwdVideo[0]), nullptr);
  EXPECT_NE(dynamic_cast<Veyra::PokiRewardedAdsProvider*>(ads->adProvidersRwdVideo[1]), nullptr);
  EXPECT_TRUE(ads->adProvidersVR.empty());
  // The root polled while the SDK was still starting, then saw every provider report.
  const int waiting = LineIndex("I [veyra] 0;1;2");
  ASSERT_GE(waiting, 0);
  // The search begins at the waiting line, so a finished count that was logged earlier would not
  // satisfy it.
  EXPECT_GT(LineIndex("I [veyra] 0;2;2", waiting), waiting);
  EXPECT_LT(LineIndex("INIT MAX"), LineIndex("INIT MAX DONE"));
  EXPECT_TRUE(ads->AreAdsInitialized());
}

// The profile has a rewarded unit but no key. Start-up must still complete, since a provider that
// cannot start its SDK has to report anyway or the root would keep waiting.
TEST_F(AdsTest, WithoutAnSdkKeyEveryProviderReportsAtOnce) {
  Ads* ads = Start(R"("maxRwdPlacementId": "rwd-unit")");
  ASSERT_NE(ads, nullptr);
  // LineIndex gives -1 when no line matches, so the intermediate count was never logged: both
  // providers had reported by the first poll.
  EXPECT_EQ(LineIndex("I [veyra] 0;1;2"), -1);
  EXPECT_GE(LineIndex("I [veyra] 0;2;2"), 0);
  EXPECT_FALSE(ads->adProviders[0]->IsAvailable()) << "no key: the interstitial provider stays unavailable";
  EXPECT_TRUE(ads->adProvidersRwdVideo[0]->IsAvailable()) << "it has a unit, but the SDK never starts";
  EXPECT_EQ(LineIndex("INIT MAX"), -1);
  // The provider counts as available, so the request is not refused for that reason. After 5 s it
  // must have left neither an ad nor a load that stays pending.
  ads->CacheRewardedVideo();
  engine->RunFor(5);
  EXPECT_FALSE(ads->HasRewardedVideo());
  EXPECT_FALSE(ads->IsLoadingRewardedVideo());
}

// The same profile feeds both lists, yet the rewarded one keeps its built order of max, then poki.
TEST_F(AdsTest, TheProfilesPriorityReordersOnlyTheInterstitials) {
  Ads* ads = Start(MaxProfile(R"("adsPriority": "poki;max")"));
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(Names(ads->adProviders), (std::vector<std::string>{"poki", "max"}));
  EXPECT_EQ(Names(ads->adProvidersRwdVideo), (std::vector<std::string>{"max", "poki"}));
}

// One row of the ordering table. The name becomes the test's suffix and also selects the
// three-provider list, so renaming ThreeProviders would drop the third provider from that case.
struct OrderCase {
  const char* name;
  const char* prio;
  std::vector<std::string> expected;
};

class OrderProvidersTest : public AdsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderProvidersTest, SwapsByPriorityEntries) {
  // The component is created directly, without starting the framework, so no profile priority has
  // touched the list before OrderProviders gets it.
  Ads* ads = engine::GameObject::Create("[ads]")->AddComponent<Ads>();
  std::vector<AdProviderBase*> list = {Fake(ads, "max"), Fake(ads, "poki")};
  if (std::string(GetParam().name) == "ThreeProviders") list.push_back(Fake(ads, "vungle"));
  ads->OrderProviders(GetParam().prio, list);
  EXPECT_EQ(Names(list), GetParam().expected);
}

// An entry's position in the string is the slot its provider is swapped into, and an entry that
// matches nothing still uses up its slot. With ";max", entry 0 is empty and changes nothing, then
// entry 1 puts max in slot 1, giving poki, max. With "vungle;max", vungle swaps with max to give
// vungle, poki, max, and then max swaps with poki. Names are not trimmed, so " poki" matches
// nothing, and entries beyond the end of the list have no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderProvidersTest,
    ::testing::Values(OrderCase{"PokiFirst", "poki;max", {"poki", "max"}},
                      OrderCase{"MaxAlone", "max", {"max", "poki"}},
                      OrderCase{"Empty", "", {"max", "poki"}},
                      OrderCase{"EmptyFirstEntry", ";max", {"poki", "max"}},
                      OrderCase{"UpperCaseMatchesItself", "MAX", {"max", "poki"}},
                      OrderCase{"BlankBeforeName", " poki", {"max", "poki"}},
                      OrderCase{"BlankBeforeNameThenMax", " poki;max", {"poki", "max"}},
                      OrderCase{"UnknownName", "admob;poki", {"max", "poki"}},
                      OrderCase{"MoreEntriesThanProviders", "poki;max;vungle", {"poki", "max"}},
                      OrderCase{"ThreeProviders", "vungle;max", {"vungle", "max", "poki"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- caching

// A started framework without a mediation key, whose interstitial and rewarded lists are
// replaced by fakes the tests drive.
class AdsCacheTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    ads = Start("");
    ASSERT_NE(ads, nullptr);
    a = Fake(ads, "a");
    b = Fake(ads, "b");
    ads->adProviders = {a, b};
    ra = Fake(ads, "ra");
    ads->adProvidersRwdVideo = {ra};
    engine::Log::ClearCapture();
  }
  [[nodiscard]] const Veyra::PQTask* Queued(const std::string& id) const {
    for (const auto& t : PQ::_instance()->Tasks())
      if (t.id == id) return &t;
    return nullptr;
  }

  veyra_test::SceneRef<Ads> ads{"ads"};
  veyra_test::SceneRef<FakeProvider> a{"a"}, b{"b"}, ra{"ra"};
};

TEST_F(AdsCacheTest, CacheAdQueuesOneMediumTaskAndGuardsForFiveSeconds) {
  ads->CacheAd();
  const Veyra::PQTask* task = Queued(Ads::pq_ad_interstitial);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->priority, TaskPriority::Medium);
  EXPECT_FLOAT_EQ(task->timeOut, 20);
  EXPECT_FLOAT_EQ(ads->last_cache_call_interstitial, static_cast<float>(Now()));
  ads->CacheAd();
  EXPECT_EQ(PQ::_instance()->Tasks().size(), 1u);

  engine->RunFor(0.5);  // the walk runs: a loads, then fails; b loads
  ASSERT_EQ(a->cacheCalls, 1);
  a->FinishLoad(false);
  engine->RunFor(0.5);
  ASSERT_EQ(b->cacheCalls, 1) << "a failed load moves the walk to the next provider";
  b->FinishLoad(false);
  engine->RunFor(0.5);
  EXPECT_EQ(PQ::_instance()->RunningCount(), 0);
  ads->CacheAd();  // the task ended, but the 5 s guard still holds
  EXPECT_EQ(Queued(Ads::pq_ad_interstitial), nullptr);
  RunUntilClock(ads->last_cache_call_interstitial + Ads::CACHE_CALL_COOLDOWN + 0.05);
  ads->CacheAd();
  EXPECT_NE(Queued(Ads::pq_ad_interstitial), nullptr);
}

// The unavailable provider comes first, so the walk has to step over it to reach a. While a loads,
// b must stay untouched, and once a is filled the walk ends without asking b.
TEST_F(AdsCacheTest, TheCacheWalkStopsAtTheFirstProviderThatGetsAnAd) {
  FakeProvider* off = Fake(ads, "off");
  off->available = false;
  ads->adProviders = {off, a, b};
  ads->CacheAd();
  engine->RunFor(0.6);
  EXPECT_EQ(off->cacheCalls, 0) << "unavailable providers are skipped";
  ASSERT_EQ(a->cacheCalls, 1);
  engine->RunFor(3);
  EXPECT_EQ(b->cacheCalls, 0) << "the walk waits however long a provider loads";
  EXPECT_TRUE(ads->IsLoadingAd());
  a->FinishLoad(true);
  engine->RunFor(0.3);
  EXPECT_EQ(b->cacheCalls, 0);
  EXPECT_TRUE(ads->HasAd());
  EXPECT_EQ(ads->GetCachedAdProvider(), "a");
  EXPECT_GE(LineIndex("tq: end ExecuteTask (orq.ad.interstitial)"), 0);
  EXPECT_EQ(LineIndex("=================="), -1) << "the ordinary walk writes no lines of its own";
}

// Refused calls leave the guard unstamped, which is why the last call can queue a task although no
// time has passed since the earlier ones.
TEST_F(AdsCacheTest, NothingIsQueuedWhileAProviderHasOrLoadsAnAd) {
  b->hasAd = true;
  ads->CacheAd();
  EXPECT_EQ(Queued(Ads::pq_ad_interstitial), nullptr);
  EXPECT_FLOAT_EQ(ads->last_cache_call_interstitial, 0) << "the guard is stamped only when a task is queued";
  b->hasAd = false;
  a->loadingAd = true;
  ads->CacheAd();
  EXPECT_EQ(Queued(Ads::pq_ad_interstitial), nullptr);
  a->loadingAd = false;
  a->available = false;
  a->hasAd = true;  // an unavailable provider's ad does not count
  ads->CacheAd();
  EXPECT_NE(Queued(Ads::pq_ad_interstitial), nullptr);
}

TEST_F(AdsCacheTest, TheStartUpCacheQueuesALowTaskAndLogsItsWalk) {
  FakeProvider* notForStart = Fake(ads, "late");
  notForStart->startAd = false;
  ads->adProviders = {notForStart, a, b};
  ads->CacheAdStartUp();
  const Veyra::PQTask* task = Queued(Ads::pq_ad_interstitial);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->priority, TaskPriority::Low);
  EXPECT_FLOAT_EQ(ads->last_cache_call_interstitial, 0) << "the start-up cache neither tests nor stamps the guard";
  ads->CacheAdStartUp();
  EXPECT_EQ(PQ::_instance()->Tasks().size(), 1u);
  engine->RunFor(0.6);
  EXPECT_EQ(notForStart->cacheCalls, 0);
  a->FinishLoad(false);
  engine->RunFor(0.3);
  b->FinishLoad(true);
  engine->RunFor(0.3);
  int at = 0;
  for (const char* line : {"tq: start ExecuteTask (orq.ad.interstitial)", "I [veyra] ================== start cache",
                           "I [veyra] ================== cacheAd (called)", "I [veyra] ================== cacheAd (called)",
                           "I [veyra] ================== cache has ad", "tq: end ExecuteTask (orq.ad.interstitial)"}) {
    at = LineIndex(line, at);
    ASSERT_GE(at, 0) << line;
    ++at;
  }
  EXPECT_EQ(a->cacheCalls, 1);
  EXPECT_EQ(b->cacheCalls, 1);
}

// The start-up check looks only at providers whose UseForStartAd is true. The first call therefore
// queues despite the ad held by late, and the second is refused once a has one.
TEST_F(AdsCacheTest, TheStartUpCacheIsSkippedOnlyForAStartProvidersAd) {
  FakeProvider* notForStart = Fake(ads, "late");
  notForStart->startAd = false;
  notForStart->hasAd = true;
  ads->adProviders = {notForStart, a};
  ads->CacheAdStartUp();
  EXPECT_NE(Queued(Ads::pq_ad_interstitial), nullptr) << "an ad of a provider not used for start ads does not count";
  engine->RunFor(0.6);
  a->FinishLoad(true);
  engine->RunFor(0.3);
  EXPECT_GE(LineIndex("================== cache has ad"), 0);
  ads->CacheAdStartUp();  // a start provider now has an ad
  EXPECT_EQ(Queued(Ads::pq_ad_interstitial), nullptr);
}

TEST_F(AdsCacheTest, RewardedCachingUsesItsOwnLowTaskAndGuard) {
  ads->CacheRewardedVideo();
  const Veyra::PQTask* task = Queued(Ads::pq_ad_rewarded);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->priority, TaskPriority::Low);
  EXPECT_FLOAT_EQ(task->timeOut, 20);
  ads->CacheAd();  // the interstitial guard is a different one
  ASSERT_NE(Queued(Ads::pq_ad_interstitial), nullptr);
  EXPECT_EQ(PQ::_instance()->Tasks().front().id, Ads::pq_ad_interstitial) << "Medium runs before Low";
  engine->RunFor(0.6);
  EXPECT_EQ(a->cacheCalls, 1);
  EXPECT_EQ(ra->cacheCalls, 0) << "the rewarded walk waits for the running one";
  a->FinishLoad(true);
  engine->RunFor(0.5);
  ASSERT_EQ(ra->cacheCalls, 1);
  ra->FinishLoad(false);
  engine->RunFor(0.3);
  EXPECT_FALSE(ads->HasRewardedVideo());
  ads->CacheRewardedVideo();
  EXPECT_EQ(Queued(Ads::pq_ad_rewarded), nullptr) << "within 5 s of the last queued call";
  RunUntilClock(ads->last_cache_call_rwd + Ads::CACHE_CALL_COOLDOWN + 0.05);
  ads->CacheRewardedVideo();
  ASSERT_NE(Queued(Ads::pq_ad_rewarded), nullptr);
  engine->RunFor(0.3);
  ra->FinishLoad(true);
  engine->RunFor(0.3);
  EXPECT_TRUE(ads->HasRewardedVideo());
  EXPECT_TRUE(ads->CanShowRewardedVideo());
}

// The load of a is never finished, so its walk keeps the queue occupied. The waiting rewarded task
// is still started once it has waited pq_maxWait, and that time counts from its own queueing, not
// from the start of the blocked walk.
TEST_F(AdsCacheTest, ALoadThatNeverEndsHoldsTheQueueUntilTheOtherTasksLongestWait) {
  ads->CacheAd();
  engine->RunFor(0.6);
  ASSERT_TRUE(a->IsLoadingAd());
  ads->CacheRewardedVideo();
  const double queuedAt = Now();
  ASSERT_TRUE(engine->RunUntil([&] { return ra->cacheCalls > 0; }, 60 * 60));
  EXPECT_NEAR(Now() - queuedAt, Ads::pq_maxWait, 0.1);
}

TEST_F(AdsCacheTest, CacheWithRetryKeepsCallingUntilAnAdIsReadyOrLoading) {
  // With loadsOnCache off, CacheAd leaves loadingAd false, so a walk has nothing to wait for and
  // each retry finds neither an ad nor a load.
  a->loadsOnCache = b->loadsOnCache = false;  // every walk ends at once without an ad
  // A count of 0 means no limit. In the 12 s below the guard admits walks at about 0, 5 and 10 s,
  // hence three calls to a.
  ads->CacheAdWithRetry(0, 0);
  EXPECT_EQ(ads->RunningRoutineCount(), 1u);
  engine->RunFor(12);
  // The retry asks every 0.1 s; CacheAd's own guard lets one walk through every 5 s.
  EXPECT_EQ(a->cacheCalls, 3);
  EXPECT_EQ(ads->RunningRoutineCount(), 1u) << "no count limit";
  a->hasAd = true;
  engine->RunFor(0.2);
  EXPECT_EQ(ads->RunningRoutineCount(), 0u);
}

TEST_F(AdsCacheTest, CacheWithRetryStopsAfterItsCount) {
  a->loadsOnCache = b->loadsOnCache = false;
  // The 6 s interval is longer than the 5 s guard, so both attempts really start a walk, at about
  // 0 and 6 s. Running for 30 s leaves ample time for a third one to show up if the count were
  // ignored.
  ads->CacheAdWithRetry(2, 6);
  engine->RunFor(30);
  EXPECT_EQ(a->cacheCalls, 2);
  EXPECT_EQ(ads->RunningRoutineCount(), 0u);
}

// The loading provider is the second in the list, so the check has to cover the whole list and not
// just its first entry.
TEST_F(AdsCacheTest, CacheWithRetryEndsAtOnceWhenAnAdIsLoading) {
  b->loadingAd = true;
  ads->CacheAdWithRetry();
  EXPECT_EQ(ads->RunningRoutineCount(), 0u);
  EXPECT_EQ(Queued(Ads::pq_ad_interstitial), nullptr);
}

// ---------------------------------------------------------------- showing and cooldowns

class AdsShowTest : public AdsCacheTest {
 protected:
  /// Sets the profile's cooldown fields (they are read live, as ApplyToProfile leaves them).
  void Cooldowns(float start, float after, bool rewardedGives = true) {
    // Writes to the profile that the running orchestrator reads, so it can be called at any point
    // in a test, and the next cooldown query uses the new values.
    ads->_bp->adStartCooldownTime = start;
    ads->_bp->adCooldownTime = after;
    ads->_bp->rewardedGivesCooldown = rewardedGives;
  }
};

// At 20 s the 60 s start cooldown has 40 s left. The 90 s cooldown between ads would give 70 if it
// counted from a lastAdTime of 0, so the expected 40 also shows that it does not apply before the
// first show.
TEST_F(AdsShowTest, TheStartCooldownHoldsBackAnInterstitial) {
  Cooldowns(60, 90);
  a->hasAd = true;
  RunUntilClock(20);
  ads->ShowAd();
  EXPECT_TRUE(LogHas("I [veyra] wait ad cooldown"));
  EXPECT_EQ(a->showCalls, 0);
  EXPECT_NEAR(ads->GetRemainingCooldown(), 60 - Now(), 1e-3);
  EXPECT_NEAR(ads->GetRemainingCooldown(), 40, 0.05);
  EXPECT_TRUE(ads->IsWaitingCooldown());
  EXPECT_FALSE(ads->CanShowAd());
  ads->ShowAd();
  EXPECT_EQ(engine::Log::CapturedCount("wait ad cooldown"), 2) << "once per call";
}

TEST_F(AdsShowTest, AShownInterstitialStartsTheCooldownOnTheRealTimeClock) {
  Cooldowns(0, 90);
  a->hasAd = true;
  // Game time stands still from here on, so a cooldown measured in game time would never run out.
  engine->clock().SetTimeScale(0);  // a paused game does not stop the cooldown
  RunUntilClock(100);
  ads->ShowAd();
  EXPECT_EQ(a->showCalls, 1);
  EXPECT_FLOAT_EQ(ads->lastAdTime, static_cast<float>(Now()));
  const double shownAt = Now();
  RunUntilClock(shownAt + 60);
  EXPECT_NEAR(ads->GetRemainingCooldown(), 30, 0.05);
  // The fake drops its ad when it is shown. Giving it a new one makes the cooldown the only
  // possible reason for the refusal below.
  a->hasAd = true;
  ads->ShowAd();
  EXPECT_EQ(a->showCalls, 1);
  EXPECT_TRUE(engine::Log::CapturedContains("wait ad cooldown"));
  // The remaining time stops at 0 once the 90 s are over and does not go negative.
  RunUntilClock(shownAt + 90.05);
  EXPECT_FLOAT_EQ(ads->GetRemainingCooldown(), 0);
  EXPECT_TRUE(ads->CanShowAd());
}

TEST_F(AdsShowTest, ShowWithoutCooldownShowsAndStillStampsTheCooldown) {
  Cooldowns(0, 90);
  a->hasAd = true;
  // Stamps the cooldown without showing anything. Ten seconds later 80 s remain; the forced show
  // ignores them and restarts the count, so the result is 90 and not 80.
  ads->IssueAdCooldown();
  RunUntilClock(Now() + 10);
  ASSERT_TRUE(ads->IsWaitingCooldown());
  ads->ShowAd(false);
  EXPECT_EQ(a->showCalls, 1);
  EXPECT_FLOAT_EQ(ads->lastAdTime, static_cast<float>(Now()));
  EXPECT_NEAR(ads->GetRemainingCooldown(), 90, 1e-3);
}

TEST_F(AdsShowTest, ShowTakesTheFirstAvailableProviderWithAnAdAndIsSilentWithoutOne) {
  // With both cooldowns at zero, the missing ad is the only reason why the first call does
  // nothing. An unstamped lastAdTime confirms that an attempt without an ad costs the player no
  // waiting time.
  Cooldowns(0, 0);
  ads->ShowAd();
  EXPECT_EQ(engine::Log::Captured().size(), 0u) << "no ad: nothing happens and nothing is written";
  EXPECT_FLOAT_EQ(ads->lastAdTime, 0);
  a->available = false;
  a->hasAd = true;
  b->hasAd = true;
  ads->ShowAd();
  EXPECT_EQ(a->showCalls, 0);
  EXPECT_EQ(b->showCalls, 1);
}

TEST_F(AdsShowTest, RewardedVideosIgnoreTheCooldownAndMayStartIt) {
  Cooldowns(60, 90, false);
  ra->hasAd = true;
  // At 20 s an interstitial would still be held back by the 60 s start cooldown, yet the rewarded
  // video is shown.
  RunUntilClock(20);
  ads->ShowRewardedVideo();
  EXPECT_EQ(ra->showCalls, 1);
  EXPECT_FLOAT_EQ(ads->lastAdTime, 0) << "rewardedGivesCooldown off";
  // By 70 s the start cooldown is over, so the waiting state checked at the end can only come from
  // the stamp of the second video.
  RunUntilClock(70);
  ads->_bp->rewardedGivesCooldown = true;
  ra->hasAd = true;
  ads->ShowRewardedVideo();
  EXPECT_EQ(ra->showCalls, 2);
  EXPECT_FLOAT_EQ(ads->lastAdTime, static_cast<float>(Now()));
  EXPECT_TRUE(ads->IsWaitingCooldown());
}

TEST_F(AdsShowTest, WithoutAProfileThereIsNoCooldown) {
  // Everything that reads the profile must cope with null: both configured times become 0 and the
  // rewarded cooldown flag counts as off.
  ads->_bp = nullptr;
  a->hasAd = true;
  ads->IssueAdCooldown();
  EXPECT_FLOAT_EQ(ads->GetCooldownConfig(), 0);
  EXPECT_FLOAT_EQ(ads->GetStartCooldownConfig(), 0);
  EXPECT_FLOAT_EQ(ads->GetRemainingCooldown(), 0);
  ads->ShowAd();
  EXPECT_EQ(a->showCalls, 1);
  ra->hasAd = true;
  const float before = ads->lastAdTime;
  // Moves the clock on, so that a stamp by the rewarded show would differ visibly from the value
  // saved before it.
  RunUntilClock(Now() + 1);
  ads->ShowRewardedVideo();
  EXPECT_FLOAT_EQ(ads->lastAdTime, before) << "the cooldown flags count as off";
}

// One show produces two records: an event specific to the kind of ad, and a general impression
// whose type tells the kinds apart. The impressions follow the order of the shows.
TEST_F(AdsShowTest, ShowsAreReportedAsImpressionsWithTheirKindCodes) {
  Cooldowns(0, 0);
  a->hasAd = true;
  ra->hasAd = true;
  ads->ShowAd();
  ads->ShowRewardedVideo();
  auto shows = Events("vy_show_ad");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].params["provider"], "a");
  auto rewarded = Events("vy_show_rwd_video");
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].params["provider"], "ra");
  auto impressions = Events("vy_ad_impression");
  ASSERT_EQ(impressions.size(), 2u);
  EXPECT_EQ(impressions[0].params["type"], "interstitial");
  EXPECT_EQ(impressions[1].params["type"], "rewardedVideo");
  EXPECT_EQ(impressions[1].params["paid"], "True");
}

TEST_F(AdsShowTest, RewardsAreRelayedToSubscribers) {
  // Both ways in must reach the same event: RewardUser called directly, and a provider's Reward,
  // which is passed on by the root. The amounts arrive unchanged and in call order.
  std::vector<int> got;
  ads->OnReward.Add([&](int amount) { got.push_back(amount); });
  ads->RewardUser(12);
  ra->Reward(3);  // the provider's way in, through the framework root
  EXPECT_EQ(got, (std::vector<int>{12, 3}));
}

// ---------------------------------------------------------------- VR ads

TEST_F(AdsShowTest, WithAnEmptyVrListVrAdsDoNothing) {
  // Starting the framework leaves the VR list empty, so the queries answer false and the shows
  // neither stamp the cooldown nor record an event.
  EXPECT_FALSE(ads->HasVRAd());
  EXPECT_FALSE(ads->IsLoadingVRAd());
  EXPECT_FALSE(ads->CanShowVRAd());
  EXPECT_FALSE(ads->HasVRAdMonoscopicSupport());
  ads->CacheVRAd();
  EXPECT_FLOAT_EQ(ads->last_cache_call_vr, static_cast<float>(Now())) << "ends at once but stamps its guard";
  EXPECT_EQ(ads->RunningRoutineCount(), 0u);
  ads->ShowVRAd();
  ads->ShowVRAdMonoscopic();
  EXPECT_FLOAT_EQ(ads->lastAdTime, 0);
  EXPECT_TRUE(Events("vy_show_vr_ad").empty());
}

TEST_F(AdsShowTest, VrAdsFollowTheirOwnCooldownFlags) {
  Cooldowns(0, 90);
  FakeProvider* vr = Fake(ads, "vrnet");
  FakeProvider* mono = Fake(ads, "mono");
  mono->monoscopic = true;
  ads->adProvidersVR = {vr, mono};
  ads->CacheVRAd();  // outside the queue, at once
  EXPECT_EQ(vr->cacheCalls, 1);
  EXPECT_EQ(PQ::_instance()->Tasks().size(), 0u);
  vr->FinishLoad(true);
  mono->hasAd = true;
  ads->IssueAdCooldown();
  ads->_bp->vrUseCooldown = false;
  EXPECT_TRUE(ads->CanShowVRAd());
  ads->ShowVRAd();
  EXPECT_EQ(vr->showCalls, 1) << "VR ads ignore the cooldown unless vrUseCooldown";
  ads->_bp->vrUseCooldown = true;
  EXPECT_FALSE(ads->CanShowVRAd());
  ads->ShowVRAdMonoscopic();
  EXPECT_EQ(mono->monoscopicShows, 0);
  EXPECT_TRUE(engine::Log::CapturedContains("wait ad cooldown"));
  ads->_bp->vrGivesCooldown = false;
  const float stamped = ads->lastAdTime;
  RunUntilClock(Now() + 1);
  ads->ShowVRAdMonoscopic(false);
  EXPECT_EQ(mono->monoscopicShows, 1) << "sent as the message ShowAdMonoscopic, not through ShowAd";
  EXPECT_EQ(mono->showCalls, 0);
  EXPECT_FLOAT_EQ(ads->lastAdTime, stamped);
  EXPECT_EQ(Events("vy_show_vr_ad").size(), 2u);
}

// ---------------------------------------------------------------- the rest

TEST_F(AdsShowTest, ExperienceAdsLoadTheSceneDirectlyWhenOffOrCooling) {
  std::vector<std::string> detours;
  // The seam is shared beyond this test and the lambda refers to a local vector, so it has to be
  // reset before the test returns.
  Veyra::ExperienceAdSeam().LoadAd = [&](const std::string& scene, bool async) {
    detours.push_back(scene + (async ? " async" : ""));
  };
  ads->_bp->enableExperienceAds = false;
  EXPECT_FALSE(ads->SupportsExperienceAds());
  ads->LoadExperienceAd("NoSuchScene");
  EXPECT_TRUE(detours.empty());
  EXPECT_TRUE(engine::Log::CapturedContains("NoSuchScene")) << "the direct load is tried (and the scene is missing)";
  ads->_bp->enableExperienceAds = true;
  ads->LoadExperienceAdAsync("GameplayMode");
  Cooldowns(0, 90);
  ads->IssueAdCooldown();
  // The cooldown is running, so Menu is loaded directly and must not appear among the detours.
  // Retry passes false, which skips the cooldown check and takes the detour again.
  ads->LoadExperienceAd("Menu");
  ads->LoadExperienceAd("Retry", false);
  EXPECT_EQ(detours, (std::vector<std::string>{"GameplayMode async", "Retry"}));
  std::vector<int> prepared;
  Veyra::ExperienceAdSeam().PrepareAd = [&](Veyra::PrepareExperienceAdMode m) { prepared.push_back(static_cast<int>(m)); };
  // The default mode has the value 0 and VR has 2, so the recorded numbers show which mode each
  // call passed on.
  ads->PrepareExperienceAd();
  ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::VR);
  EXPECT_EQ(prepared, (std::vector<int>{0, 2}));
  // Drops the lambdas while the vectors they capture by reference still exist.
  Veyra::ExperienceAdSeam() = {};
}

TEST_F(AdsShowTest, AudioAdsNeedAKeyAndMoreGamesNeedsALink) {
  // Without a key no audio component is created, and the calls to show and close must cope with
  // its absence without creating one.
  ads->_bp->odeeoApiKey.clear();
  EXPECT_EQ(ads->InitAudioAd(), nullptr);
  EXPECT_FALSE(ads->IsAudioAdAvailable());
  ads->ShowAudioAd();
  ads->CloseAudioAd();
  EXPECT_EQ(ads->_audioAds, nullptr);

  // An empty link makes the feature unavailable, and a show attempt then records no event.
  ads->_bp->getMoreLink.clear();
  EXPECT_FALSE(ads->HasGetMoreGames());
  ads->ShowGetMoreGames();
  EXPECT_TRUE(Events("vy_show_gmg").empty());
  // Uses the command true as the opener, which succeeds without doing anything, so the test
  // exercises the whole path without starting a browser.
  engine::Application::set_urlOpener("true");
  ads->_bp->getMoreLink = "https://example.com/more-games";
  EXPECT_TRUE(ads->HasGetMoreGames());
  ads->ShowGetMoreGames();
  EXPECT_EQ(Events("vy_show_gmg").size(), 1u);
  (void)engine::Application::WaitForURLOpeners();
}

}  // namespace
}  // namespace veyra_test
