/*
 * Drives the simulated mediation SDK through start-up, loading, showing, rewards, clicks and the
 * consent flow, and compares the events it raises with an expected list. The SDK is global and
 * moves forward as an engine runs, so tests configure it, run the engine for some simulated
 * seconds and then look at the log. The fixture resets the SDK around each of its tests and fixes
 * the seed; Record turns events into short strings whose order is part of the check. Separate
 * tests cover repeatable seeds and calls made with no engine.
 */
#include "platform/sdk/ads/mediation_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

using namespace sdk::ads;

// The masking test expects the first four characters in the log and searches every entry for the
// text after them, so changing this value means changing that test too.
constexpr const char* KEY = "Zq81SecretMediationKey";

// Latency and revenue get equal ends, so the ranges leave nothing to chance; with a fill of 0 or 1
// the outcome of a load is fixed as well. The reward amount of 7 is what the reward test looks
// for.
SimNetwork Network(const std::string& name, double fill, double latency, double displayTime = 5) {
  SimNetwork n;
  n.name = name;
  n.fillRate = fill;
  n.loadLatency = {latency, latency};
  n.revenue = {0.01, 0.01};
  n.displayTime = displayTime;
  n.rewardAmount = 7;
  return n;
}

// A fresh SDK on a simulated engine, with a recorder of every event in order.
class MediationSdkTest : public ::testing::Test {
 protected:
  // Reset comes first because the SDK keeps its state between tests, and the seed and simulation
  // must be set after it. The engine is a member and already exists when this runs. Log capture
  // starts last, so tests see what is logged from their own actions onward.
  void SetUp() override {
    MediationSdk::Reset();
    MediationSdk::SetSeed(11);
    AdsSimulation sim;
    sim.initLatency = 0.5;
    sim.consentFlowUserGeography = ConsentFlowUserGeography::Gdpr;
    sim.countryCode = "DE";
    sim.networks = {Network("First", 1.0, 0.5)};
    MediationSdk::UseSimulation(sim);
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    engine::Log::EndCapture();
    MediationSdk::Reset();
  }

  // Copies the current simulation and replaces just its networks, so the latency, geography and
  // country from SetUp stay in force. It also works after the SDK has started, which some tests
  // use to change networks midway.
  void Use(std::vector<SimNetwork> networks) {
    AdsSimulation sim = MediationSdk::Simulation();
    sim.networks = std::move(networks);
    MediationSdk::UseSimulation(sim);
  }
  // The limit makes an SDK that never initialises fail instead of hanging the run. A failed ASSERT
  // leaves only this helper, so the calling test would still go on to its next line.
  void StartSdk() {
    MediationSdk::SetSdkKey(KEY);
    MediationSdk::InitializeSdk();
    ASSERT_TRUE(engine.RunUntil([] { return MediationSdk::IsInitialized(); }, 600));
  }
  // Turns each event into one line, for example "int loaded A" for the prefix "int ". The prefix
  // is captured by copy because the parameter is a reference that may end with this call. The
  // subscriptions hold this, so events must not be raised once the fixture is gone. Call it after
  // StartSdk and before the first load, or that load's answer can be missed.
  void Record(AdUnitEvents& events, const std::string& prefix) {
    events.OnAdLoadedEvent.Subscribe([this, prefix](const std::string&, const AdInfo& i) { log.push_back(prefix + "loaded " + i.networkName); });
    events.OnAdLoadFailedEvent.Subscribe([this, prefix](const std::string&, const ErrorInfo& e) { log.push_back(prefix + "load failed " + std::to_string(e.code)); });
    events.OnAdDisplayedEvent.Subscribe([this, prefix](const std::string&, const AdInfo&) { log.push_back(prefix + "displayed"); });
    events.OnAdDisplayFailedEvent.Subscribe([this, prefix](const std::string&, const ErrorInfo& e, const AdInfo&) { log.push_back(prefix + "display failed " + std::to_string(e.code)); });
    events.OnAdClickedEvent.Subscribe([this, prefix](const std::string&, const AdInfo&) { log.push_back(prefix + "clicked"); });
    events.OnAdRevenuePaidEvent.Subscribe([this, prefix](const std::string&, const AdInfo& i) { log.push_back(prefix + "revenue " + i.networkName); });
    events.OnAdReceivedRewardEvent.Subscribe([this, prefix](const std::string&, const Reward& r, const AdInfo&) { log.push_back(prefix + "reward " + std::to_string(r.amount)); });
    events.OnAdHiddenEvent.Subscribe([this, prefix](const std::string&, const AdInfo&) { log.push_back(prefix + "hidden"); });
  }
  [[nodiscard]] double Now() const { return engine.clock().RealtimeSinceStartup(); }

  engine::Engine engine;
  std::vector<std::string> log;
};

TEST_F(MediationSdkTest, InitialisesAfterItsLatencyWithTheSimulatedConsentGeography) {
  std::vector<SdkConfiguration> delivered;
  MediationSdk::OnSdkInitializedEvent().Subscribe([&](const SdkConfiguration& c) { delivered.push_back(c); });
  MediationSdk::SetSdkKey(KEY);
  MediationSdk::InitializeSdk();
  MediationSdk::InitializeSdk();  // a second start changes nothing
  // The configuration is null until initialisation completes, so callers have to check the
  // pointer.
  EXPECT_EQ(MediationSdk::GetSdkConfiguration(), nullptr);
  engine.RunFor(0.4);
  EXPECT_FALSE(MediationSdk::IsInitialized());
  engine.RunFor(0.2);
  ASSERT_TRUE(MediationSdk::IsInitialized());
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].consentFlowUserGeography, ConsentFlowUserGeography::Gdpr);
  EXPECT_EQ(delivered[0].countryCode, "DE");
  ASSERT_NE(MediationSdk::GetSdkConfiguration(), nullptr);
  EXPECT_TRUE(MediationSdk::GetSdkConfiguration()->isSuccessfullyInitialized);
}

// A start without a key is refused with an error, and a load made afterwards does not become ready
// even though the network fills every request in 0.5 seconds.
TEST_F(MediationSdkTest, WithoutAKeyItNeverStarts) {
  MediationSdk::InitializeSdk();
  engine.RunFor(2);
  EXPECT_FALSE(MediationSdk::IsInitialized());
  EXPECT_TRUE(engine::Log::CapturedContains("no SDK key", engine::LogLevel::Error));
  MediationSdk::LoadInterstitial("int");
  engine.RunFor(2);
  EXPECT_FALSE(MediationSdk::IsInterstitialReady("int"));
}

TEST_F(MediationSdkTest, TheKeyIsLoggedOnlyMasked) {
  StartSdk();
  EXPECT_TRUE(engine::Log::CapturedContains("Zq81****"));
  // Goes through every captured entry, since a single line that printed the whole key would be
  // enough to leak it.
  for (const engine::LogEntry& e : engine::Log::Captured()) EXPECT_EQ(e.text.find("SecretMediationKey"), std::string::npos) << e.text;
  EXPECT_EQ(MaskKey(""), "");
  // A key as short as this is hidden entirely, because showing four of its five characters would
  // give most of it away. The ten-character key below keeps its first four.
  EXPECT_EQ(MaskKey("short"), "****");
  EXPECT_EQ(MaskKey("abcdefghij"), "abcd****");
}

struct WaterfallCase {
  const char* name;
  std::vector<SimNetwork> networks;
  std::vector<std::string> expected;
  double latency;  // seconds from the load to its answer
};

// Joins the fixture with the parameter interface; TestWithParam would bring in a second Test base
// class.
class WaterfallTest : public MediationSdkTest, public ::testing::WithParamInterface<WaterfallCase> {};

// Networks are asked one after another, and one that does not fill still uses up its latency
// before the next is tried. The answer therefore comes after the sum of the latencies up to the
// network that fills, or of all of them when none does.
TEST_P(WaterfallTest, ALoadWalksTheNetworksInOrderAndAnswersAfterTheirLatencies) {
  Use(GetParam().networks);
  StartSdk();
  Record(MediationSdk::Interstitial(), "");
  double start = Now();
  MediationSdk::LoadInterstitial("int");
  MediationSdk::LoadInterstitial("int");  // already loading: nothing more
  EXPECT_TRUE(MediationSdk::IsLoading("int"));
  ASSERT_TRUE(engine.RunUntil([&] { return !log.empty(); }, 6000));
  // Allows one and a half frames at 60 frames a second, 0.025 seconds, because answers arrive on
  // frame boundaries.
  EXPECT_NEAR(Now() - start, GetParam().latency, 1.5 / 60);
  // Runs on after the answer so that a second one, caused by the repeated load call, would show up
  // in the log comparison below.
  engine.RunFor(5);
  EXPECT_EQ(log, GetParam().expected);
  EXPECT_FALSE(MediationSdk::IsLoading("int"));
  // rfind with position 0 tests for a prefix, so the ad must be ready exactly when the expected
  // first entry starts with "loaded". Each case therefore needs at least one expected entry.
  EXPECT_EQ(MediationSdk::IsInterstitialReady("int"), GetParam().expected[0].rfind("loaded", 0) == 0);
}

// In FallsThrough, A misses after 0.5 seconds and B fills after 1.0 more, so the answer is due at
// 1.5. NoFill waits equally long before failing, and an empty list fails with no latency at all.
INSTANTIATE_TEST_SUITE_P(
    Fills, WaterfallTest,
    ::testing::Values(
        WaterfallCase{"FirstFills", {Network("A", 1, 0.5), Network("B", 1, 1.0)}, {"loaded A"}, 0.5},
        WaterfallCase{"FallsThrough", {Network("A", 0, 0.5), Network("B", 1, 1.0)}, {"loaded B"}, 1.5},
        WaterfallCase{"NoFill", {Network("A", 0, 0.5), Network("B", 0, 1.0)}, {"load failed 204"}, 1.5},
        WaterfallCase{"NoNetworks", {}, {"load failed 204"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both formats use the same unit id, which shows that readiness is kept per format. The
// interstitial failure comes first because no network serves that format, so there is no latency
// to wait for, while the rewarded load takes 0.5 seconds.
TEST_F(MediationSdkTest, NetworksServeOnlyTheirFormats) {
  SimNetwork rewardedOnly = Network("RewardedOnly", 1, 0.5);
  rewardedOnly.interstitial = false;
  Use({rewardedOnly});
  StartSdk();
  Record(MediationSdk::Interstitial(), "int ");
  Record(MediationSdk::Rewarded(), "rwd ");
  MediationSdk::LoadInterstitial("u");
  MediationSdk::LoadRewardedAd("u");
  engine.RunFor(1);
  EXPECT_EQ(log, (std::vector<std::string>{"int load failed 204", "rwd loaded RewardedOnly"}));
  EXPECT_FALSE(MediationSdk::IsInterstitialReady("u"));
  EXPECT_TRUE(MediationSdk::IsRewardedAdReady("u"));
}

TEST_F(MediationSdkTest, AShownInterstitialStaysItsDisplayTimeOnTheRealTimeClock) {
  Use({Network("A", 1, 0.5, 4)});
  StartSdk();
  Record(MediationSdk::Interstitial(), "");
  MediationSdk::LoadInterstitial("int");
  engine.RunFor(1);
  ASSERT_TRUE(MediationSdk::IsInterstitialReady("int"));
  // Drops the "loaded" entry so that the comparisons below start from the show.
  log.clear();
  engine.clock().SetTimeScale(0);  // a paused game does not hold the ad back
  double shownAt = Now();
  MediationSdk::ShowInterstitial("int");
  EXPECT_FALSE(MediationSdk::IsInterstitialReady("int"));  // used up at once
  ASSERT_NE(MediationSdk::Showing(), nullptr);
  EXPECT_EQ(MediationSdk::Showing()->info.networkName, "A");
  EXPECT_DOUBLE_EQ(MediationSdk::Showing()->duration, 4);
  // The display and revenue events are checked after one more frame, and "hidden" must not be
  // among them yet.
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"displayed", "revenue A"}));
  ASSERT_TRUE(engine.RunUntil([&] { return log.size() == 3; }, 600));
  // The four seconds are measured on the real-time clock while the time scale is 0; an ad timed by
  // game time would never hide here.
  EXPECT_NEAR(Now() - shownAt, 4, 1.5 / 60);
  EXPECT_EQ(log.back(), "hidden");
  EXPECT_EQ(MediationSdk::Showing(), nullptr);
}

// The load needs 0.5 of the first second. The ad then shows for the default 5 seconds, so running
// 6 covers its end, and the reward must come before "hidden".
TEST_F(MediationSdkTest, ARewardedAdGrantsItsRewardBeforeItHides) {
  StartSdk();
  Record(MediationSdk::Rewarded(), "");
  MediationSdk::LoadRewardedAd("rwd");
  engine.RunFor(1);
  MediationSdk::ShowRewardedAd("rwd");
  engine.RunFor(6);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded First", "displayed", "revenue First", "reward 7", "hidden"}));
}

TEST_F(MediationSdkTest, ClosingARewardedAdEarlyGivesNoReward) {
  StartSdk();
  Record(MediationSdk::Rewarded(), "");
  MediationSdk::LoadRewardedAd("rwd");
  engine.RunFor(1);
  MediationSdk::ShowRewardedAd("rwd");
  engine.RunFor(1);
  // Closes the ad after about one of its five seconds. The six seconds that follow outlast the
  // normal display time, so a reward still waiting to be granted would appear in the log.
  MediationSdk::CloseShowingAd();
  engine.RunFor(6);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded First", "displayed", "revenue First", "hidden"}));
}

// Covers two separate failures: a show with nothing loaded, and a loaded ad whose display fails.
TEST_F(MediationSdkTest, ShowingWithoutAReadyAdOrOverAnotherFails) {
  SimNetwork failing = Network("Failing", 1, 0.5);
  failing.displayFailRate = 1;
  Use({Network("A", 1, 0.5)});
  StartSdk();
  Record(MediationSdk::Interstitial(), "");
  MediationSdk::ShowInterstitial("nothing-loaded");
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"display failed " + std::to_string(ERROR_NOT_READY)}));
  EXPECT_EQ(MediationSdk::Showing(), nullptr);

  Use({failing});
  log.clear();
  MediationSdk::LoadInterstitial("int");
  engine.RunFor(1);
  MediationSdk::ShowInterstitial("int");
  // Longer than the 5-second display time, so a stray "displayed" or "hidden" after the failure
  // would be caught. The failed show still uses up the ad, as the readiness check below confirms.
  engine.RunFor(6);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded Failing", "display failed " + std::to_string(ERROR_DISPLAY_FAILED)}));
  EXPECT_FALSE(MediationSdk::IsInterstitialReady("int"));
}

// A click rate of 1 makes the click certain, and running 5 seconds covers the whole 4-second
// display. The click has to fall between revenue and hidden.
TEST_F(MediationSdkTest, ClicksAreReportedWhileTheAdShows) {
  SimNetwork clicky = Network("Clicky", 1, 0.5, 4);
  clicky.clickRate = 1;
  Use({clicky});
  StartSdk();
  Record(MediationSdk::Interstitial(), "");
  MediationSdk::LoadInterstitial("int");
  engine.RunFor(1);
  MediationSdk::ShowInterstitial("int");
  engine.RunFor(5);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded Clicky", "displayed", "revenue Clicky", "clicked", "hidden"}));
}

TEST_F(MediationSdkTest, TheConsentFlowAnswersAfterItsTime) {
  std::vector<std::string> answers;
  // The callback gets a null pointer on success and an error otherwise. It copies the code into
  // text straight away and does not keep the pointer.
  auto done = [&](const ErrorInfo* e) { answers.push_back(e ? "error " + std::to_string(e->code) : "ok"); };
  MediationSdk::ShowCmpForExistingUser(done);  // before the SDK runs: an error at once
  EXPECT_EQ(answers, (std::vector<std::string>{"error " + std::to_string(ERROR_CONSENT_FLOW)}));
  StartSdk();
  answers.clear();
  MediationSdk::ShowCmpForExistingUser(done);
  EXPECT_TRUE(MediationSdk::IsCmpShowing());
  // The fixture does not set consentFlowTime, so the default applies: the flow must still be open
  // after 1.9 seconds and finished after 1.9 + 0.2 = 2.1. Changing the default means changing
  // these waits.
  engine.RunFor(1.9);
  EXPECT_TRUE(answers.empty());
  engine.RunFor(0.2);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok"}));
  EXPECT_FALSE(MediationSdk::IsCmpShowing());

  // Starts from the current simulation so that only the outcome differs; the failure is expected
  // after the same wait as the success.
  AdsSimulation failing = MediationSdk::Simulation();
  failing.consentFlowFails = true;
  MediationSdk::UseSimulation(failing);
  answers.clear();
  MediationSdk::ShowCmpForExistingUser(done);
  engine.RunFor(2.1);
  EXPECT_EQ(answers, (std::vector<std::string>{"error " + std::to_string(ERROR_CONSENT_FLOW)}));
}

// What a run of loads and shows produced: network and revenue of every filled ad.
std::vector<std::string> RunSession(uint64_t seed) {
  // Each session starts from a full reset, because anything left over from an earlier one would
  // make two runs with the same seed differ.
  MediationSdk::Reset();
  AdsSimulation sim;
  SimNetwork a = Network("A", 0.5, 0.2), b = Network("B", 0.5, 0.3);
  // A real range here, unlike in Network, so the seed affects the recorded amounts as well as
  // which network fills.
  a.revenue = {0.001, 0.02};
  b.revenue = {0.001, 0.02};
  sim.networks = {a, b};
  MediationSdk::UseSimulation(sim);
  MediationSdk::SetSeed(seed);
  engine::Engine engine;
  std::vector<std::string> out;
  MediationSdk::SetSdkKey(KEY);
  MediationSdk::InitializeSdk();
  engine.RunFor(1);
  // The callbacks write to the local list by reference, so the Reset at the end is made while that
  // list and the engine still exist.
  MediationSdk::Interstitial().OnAdLoadedEvent.Subscribe(
      [&](const std::string&, const AdInfo& i) { out.push_back(i.networkName + " " + std::to_string(i.revenue)); });
  MediationSdk::Interstitial().OnAdLoadFailedEvent.Subscribe([&](const std::string&, const ErrorInfo&) { out.push_back("none"); });
  // Each round adds one entry. A load takes at most 0.2 + 0.3 = 0.5 seconds, within the one second
  // given, and the 5-second ad is over within the six that follow, so rounds do not overlap. After
  // a load without a fill the show simply fails, and that event is not recorded.
  for (int i = 0; i < 24; ++i) {
    MediationSdk::LoadInterstitial("int");
    engine.RunFor(1);
    MediationSdk::ShowInterstitial("int");
    engine.RunFor(6);
  }
  MediationSdk::Reset();
  return out;
}

TEST(MediationSdkDeterminism, TheSameSeedRepeatsARunAndAnotherSeedDiffers) {
  engine::Log::SetConsoleEnabled(false);
  std::vector<std::string> first = RunSession(42), again = RunSession(42), other = RunSession(43);
  // One entry for each of the 24 rounds; without this check, two equally empty runs would count as
  // a match.
  ASSERT_EQ(first.size(), 24u);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  // Fill rates of one half over two networks: some loads fill at each, some at neither.
  auto count = [&](const std::string& prefix) {
    int n = 0;
    // The comparison yields 0 or 1, so n counts the entries that begin with the prefix.
    for (const std::string& s : first) n += s.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_GT(count("A "), 0);
  EXPECT_GT(count("B "), 0);
  EXPECT_GT(count("none"), 0);
}

// Uses a plain TEST because the fixture owns an engine, and the point here is that none exists.
// Calls must log an error and return harmless answers, false or null.
TEST(MediationSdkWithoutEngine, CallsAreLoggedAndIgnored) {
  engine::Log::BeginCapture();
  MediationSdk::LoadInterstitial("int");
  EXPECT_FALSE(MediationSdk::IsInterstitialReady("int"));
  EXPECT_EQ(MediationSdk::Showing(), nullptr);
  EXPECT_TRUE(engine::Log::CapturedContains("no engine is running", engine::LogLevel::Error));
  engine::Log::EndCapture();
}

}  // namespace
