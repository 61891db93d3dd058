// VyApi: session counters and the user id, the instant and staged paths, the one budget of
// the start-up waits, the children and their order, the ready action, and the root's queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "framework/ads/ads.h"
#include "framework/core/analytics.h"
#include "framework/core/startup_ui.h"
#include "framework/input/control_input.h"
#include "framework/privacy/vy_privacy.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::VyApi;

/// Counts the "OnVyReady" messages its object receives.
class ReadyCounter : public engine::Behaviour {
 public:
  // Counts calls instead of keeping a flag, so that a message delivered twice is noticed.
  int count = 0;
  void OnVyReady() { ++count; }
  // Messages are sent by name, so the handler must be bound to its name here. The base class
  // declares its own messages first.
  void DeclareMessages(engine::MessageTable& table) override {
    Behaviour::DeclareMessages(table);
    table.On("OnVyReady", &ReadyCounter::OnVyReady);
  }
};

/// A start-up screen that records what the root asks of it.
class RecordingStartupUI : public Veyra::StartupUI {
 public:
  // One list for all calls, arguments included, so a test can compare the order across methods and
  // not only whether each was called.
  std::vector<std::string> calls;
  void Init() override { calls.push_back("Init"); }
  void ActiveLoading(bool active) override { calls.push_back(std::string("ActiveLoading ") + (active ? "true" : "false")); }
  void EnterVRMode() override { calls.push_back("EnterVRMode"); }
  void TryActivateMessage() override { calls.push_back("TryActivateMessage"); }
};

class VyApiTest : public FrameworkTest {
 protected:
  /// With the analytics platform ready, initialisation waits for remote configuration; the
  /// settings' fetch routine is stopped before it can answer, so it never completes.
  void LoseTheRemoteConfigAnswer() {
    VyApi::OnOverrideOnlineSettings().Add([](Veyra::Settings* settings) { settings->StopAllCoroutines(); });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
  }
  /// One run: the settings with `version`, a root, start-up to its end.
  void RunOnce(const std::string& version) {
    UseSettings(R"({ "appVersion": ")" + version + R"(", "currentBuildProfile": "t", "buildProfiles": [ {"name": "t"} ] })");
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
  }
};

// Runs three sessions over one preferences store: 1.0, 1.0 again, then 1.1. The boots go 1, 2, 3,
// while the update count stays 0 until the version changes in the third.
TEST_F(VyApiTest, SessionCountersAcrossThreeRunsWithAVersionChange) {
  // Asked before any root exists, the getters answer for a first session: the boot count reads 1,
  // not 0, although nothing is stored.
  EXPECT_EQ(VyApi::GetBootCount(), 1) << "nothing stored yet";
  EXPECT_TRUE(VyApi::IsFirstSession());
  EXPECT_EQ(VyApi::GetUpdateCount(), 0);

  struct Run {
    const char* version;
    int boots;
    bool first;
    bool update;
    int updates;
  } runs[] = {{"1.0", 1, true, false, 0}, {"1.0", 2, false, false, 0}, {"1.1", 3, false, true, 1}};
  std::string firstUserId;
  for (const Run& r : runs) {
    // Drops the state in memory but keeps the stored preferences, which is what makes the next
    // pass a later session of the same installation.
    Restart();
    RunOnce(r.version);
    EXPECT_EQ(VyApi::GetBootCount(), r.boots) << r.version;
    EXPECT_EQ(VyApi::IsFirstSession(), r.first) << r.version;
    EXPECT_EQ(VyApi::IsUpdateSession(), r.update) << r.version;
    EXPECT_EQ(VyApi::GetUpdateCount(), r.updates) << r.version;
    // The first version is written once and stays "1.0" even in the 1.1 run; only the last version
    // follows the current one.
    EXPECT_EQ(engine::PlayerPrefs::GetString("[veyra].first-version"), "1.0");
    EXPECT_EQ(engine::PlayerPrefs::GetString("[veyra].last-version"), r.version);
    // Filled in the first pass only, so the later passes compare their id with the one stored
    // then.
    if (firstUserId.empty()) firstUserId = VyApi::GetGeneratedUserId();
    EXPECT_EQ(VyApi::GetGeneratedUserId(), firstUserId) << "a stored user id is never replaced";
  }
  // Written to the preferences file, not only kept in memory.
  const std::string file = engine::testing::ReadFile(data.File("prefs.json"));
  EXPECT_NE(file.find("[veyra].updates"), std::string::npos);
}

// Both counters start at the largest int, where adding one would overflow. They must stay at that
// value, and the file is searched for -2147483648, the value a wrapped counter would have.
TEST_F(VyApiTest, CountersAtTheLargestIntStayThere) {
  constexpr int MAX = std::numeric_limits<int>::max();
  engine::PlayerPrefs::SetInt(VyApi::C_BOOTS, MAX);
  engine::PlayerPrefs::SetInt(VyApi::C_UPDATES, MAX);
  // Differs from the "1.0" run below, which makes it an update session. Without that the update
  // counter would not be raised and its limit not tested.
  engine::PlayerPrefs::SetString(VyApi::C_LAST_VERSION, "0.9");
  Restart();
  RunOnce("1.0");
  EXPECT_TRUE(VyApi::IsUpdateSession());
  EXPECT_EQ(VyApi::GetBootCount(), MAX);
  EXPECT_EQ(VyApi::GetUpdateCount(), MAX);
  EXPECT_FALSE(VyApi::IsFirstSession());
  const std::string file = engine::testing::ReadFile(data.File("prefs.json"));
  EXPECT_EQ(file.find("-2147483648"), std::string::npos) << file;
}

TEST_F(VyApiTest, ANewUserIdIsSecondsXMiddleXLast) {
  // The quarter second shows that the id keeps whole seconds only: 1700000000.25 becomes
  // "1700000000".
  engine->clock().SetUtcNow(1700000000.25);
  UseSettings(SettingsJson());
  MakeRoot();
  (void)VyApi::Settings();
  const std::string id = VyApi::GetGeneratedUserId();
  // Must be fatal: the splitting below relies on finding exactly two separators.
  ASSERT_EQ(std::count(id.begin(), id.end(), 'x'), 2) << id;
  const size_t a = id.find('x'), b = id.find('x', a + 1);
  EXPECT_EQ(id.substr(0, a), "1700000000");
  const std::string middle = id.substr(a + 1, b - a - 1), last = id.substr(b + 1);
  // The middle part has four to six digits and is at least 1000; the last part is below 10000 and
  // may be shorter.
  EXPECT_GE(middle.size(), 4u);
  EXPECT_LE(middle.size(), 6u);
  EXPECT_GE(std::stoi(middle), 1000);
  EXPECT_LT(std::stoi(last), 10000);
  EXPECT_EQ(engine::PlayerPrefs::GetString(VyApi::C_UID), id);
}

// No frame has run when Settings() is called, so the accessor itself has to build everything. The
// staged routine is still pending then; it must find the work done, add nothing and still raise
// the completion event once.
TEST_F(VyApiTest, AnAccessorInTheFirstFrameInitialisesAtOnceAndTheStagedRoutineStillEnds) {
  UseSettings(SettingsJson());
  WatchInitComplete();
  VyApi* root = MakeRoot();
  EXPECT_TRUE(VyApi::IsInitializing() || !VyApi::IsInitDone());
  ASSERT_NE(VyApi::Settings(), nullptr);
  EXPECT_TRUE(VyApi::IsInitDone()) << "the instant path builds everything in the call";
  std::vector<std::string> names;
  for (engine::GameObject* child : root->gameObject()->children()) names.push_back(child->name);
  // The order is part of the check: the settings come first and the services follow in the
  // sequence in which they are made.
  EXPECT_EQ(names, (std::vector<std::string>{"[settings]", "[analytics]", "[ads]", "[play]", "[input]", "[notifications]",
                                             "[vr]"}));
  EXPECT_NE(VyApi::Analytics(), nullptr);
  EXPECT_NE(VyApi::Ads(), nullptr);
  EXPECT_NE(VyApi::Play(), nullptr);
  EXPECT_NE(VyApi::Notifications(), nullptr);
  ASSERT_NE(VyApi::Input(), nullptr);
  EXPECT_EQ(VyApi::Input()->_settings, VyApi::Settings()) << "SystemInit carried the settings object";
  ASSERT_NE(VyApi::VR(), nullptr);
  EXPECT_EQ(VyApi::VR()->vrSystem(), "none");
  // The first line that mentions InitAfterSettings must be the banner itself, so nothing about
  // that step is logged ahead of it.
  EXPECT_EQ(LineIndex("========================== InitAfterSettings"), LineIndex("InitAfterSettings"));
  EXPECT_TRUE(LogHas("I [veyra] init done"));
  ASSERT_TRUE(RunUntilStarted());
  EXPECT_EQ(completedWith_, std::vector<bool>{true});
  // Seven children as before; a second build would have added to them.
  EXPECT_EQ(root->gameObject()->ChildCount(), 7u) << "the staged Init found the work done";
}

TEST_F(VyApiTest, AStartUpThatNeverInitialisesEndsAfterTheBudgetWithFalse) {
  UseSettings(SettingsJson());
  WatchInitComplete();
  MakeRoot();
  // Called after the root exists but before a frame has run, so the hook is in place when the
  // settings start fetching.
  LoseTheRemoteConfigAnswer();
  ASSERT_TRUE(RunUntilStarted(60));
  EXPECT_EQ(completedWith_, std::vector<bool>{false});
  EXPECT_FALSE(VyApi::IsInitDone());
  // 21 one-second waits and 0.8 s, after the dependency check, the fetch step and two frame ends.
  EXPECT_GE(completedAt_, 21.8);
  // The ceiling rules out one more step: a 22nd wait would end at 22.8 s or later.
  EXPECT_LT(completedAt_, 22.5);
  EXPECT_EQ(VyApi::Ads(), nullptr) << "the accessors return null";
  engine->RunFor(5);
  EXPECT_EQ(completedWith_.size(), 1u) << "raised once";
}

// With maxTimeout at 3 there are four one-second waits and the 0.8 s, so 4.8 s at the earliest. A
// fifth wait would bring it to 5.8 s, above the ceiling of 5.5.
TEST_F(VyApiTest, TheBudgetIsMaxTimeoutPlusOneStepsWhateverItIsSetTo) {
  UseSettings(SettingsJson());
  WatchInitComplete();
  // The callback sets the field while the root is being made, before the start-up waits read it.
  MakeRoot([](VyApi& api) { api.maxTimeout = 3; });
  LoseTheRemoteConfigAnswer();
  ASSERT_TRUE(RunUntilStarted(60));
  EXPECT_EQ(completedWith_, std::vector<bool>{false});
  EXPECT_GE(completedAt_, 4.8);
  EXPECT_LT(completedAt_, 5.5);
}

// The waits ask every frame: start-up goes on within a frame or two of the ad networks'
// initialisation (or the first interstitial) instead of at the next whole second of waiting.
TEST_F(VyApiTest, TheStartUpWaitsEndInTheFrameTheAwaitedThingHappens) {
  struct Case {
    const char* name;
    double initLatency;  // the ad SDK's start
    bool cacheAd;
    double loadLatency;  // the first interstitial's load
  } cases[] = {{"ads ready during the fixed 0.8 s", 0.5, false, 0},
               {"ads ready at 1.3 s", 1.3, false, 0},
               {"ads ready at 2.45 s", 2.45, false, 0},
               {"first interstitial after 0.7 s", 0.3, true, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    sdk::ads::AdsSimulation sim = sdk::ads::DefaultAdsSimulation();
    sim.initLatency = c.initLatency;
    for (sdk::ads::SimNetwork& n : sim.networks) n.loadLatency = {c.loadLatency, c.loadLatency};
    sdk::ads::MediationSdk::UseSimulation(sim);
    // A user not to be asked for consent: the root waits for the ads.
    UseSettings(SettingsJson(R"("appLovingSdkKey": "test-sdk-key-123", "maxPlacementId": "int-1", "maxRwdPlacementId": "rwd-1",
                               "defaultVariables": [ {"name": "vy_privacy_consent", "value": "false"} ])"));
    double initAt = -1;  // the services (and the ad SDK's start) come right after this hook
    VyApi::OnOverrideOnlineSettings().Add([&](Veyra::Settings*) { initAt = engine->clock().RealtimeSinceStartup(); });
    WatchInitComplete();
    MakeRoot([&](VyApi& api) { api.cacheAd = c.cacheAd; });
    double adReadyAt = -1;
    ASSERT_TRUE(engine->RunUntil(
        [&] {
          if (adReadyAt < 0 && VyApi::_instance()->_ads && VyApi::_instance()->_ads->HasAd())
            adReadyAt = engine->clock().RealtimeSinceStartup();
          return completed_;
        },
        60 * 60));
    ASSERT_GE(initAt, 0);
    EXPECT_EQ(completedWith_, std::vector<bool>{true});
    // Initialisation is followed by a fixed 0.8 s; the ad waits start after it.
    const double expected = c.cacheAd ? adReadyAt : initAt + std::max(0.8, c.initLatency);
    if (c.cacheAd) {
      ASSERT_GE(adReadyAt, 0) << "the first interstitial was cached";
    }
    EXPECT_GE(completedAt_, expected - 1e-6);
    EXPECT_LT(completedAt_, expected + 0.1) << "ended at " << completedAt_ - initAt << " s after initialisation";
  }
}

// A start-up screen shows this: it only grows, stage by stage, and is whole once start-up ends.
TEST_F(VyApiTest, StartUpProgressGrowsStageByStageToOne) {
  sdk::ads::AdsSimulation sim = sdk::ads::DefaultAdsSimulation();
  sim.initLatency = 1.2;
  sdk::ads::MediationSdk::UseSimulation(sim);
  UseSettings(SettingsJson(R"("appLovingSdkKey": "test-sdk-key-123", "maxPlacementId": "int-1", "maxRwdPlacementId": "rwd-1",
                             "defaultVariables": [ {"name": "vy_privacy_consent", "value": "false"} ])"));
  EXPECT_EQ(VyApi::StartupProgress(), 0.0f);
  WatchInitComplete();
  float atComplete = -1;
  VyApi::OnInitComplete().Add([&](bool) { atComplete = VyApi::StartupProgress(); });
  MakeRoot();
  std::vector<float> seen{VyApi::StartupProgress()};
  ASSERT_TRUE(engine->RunUntil(
      [&] {
        if (VyApi::StartupProgress() != seen.back()) seen.push_back(VyApi::StartupProgress());
        return completed_;
      },
      60 * 60));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "never goes back";
  EXPECT_GE(seen.size(), 5u) << "moves as the stages pass, not in one jump";
  EXPECT_FLOAT_EQ(atComplete, 1.0f);
  engine->RunFor(1);
  EXPECT_FLOAT_EQ(VyApi::StartupProgress(), 1.0f);
}

// Without the asset or its profile nothing will fetch remote configuration, so the services
// start at once on the defaults (the error logged) instead of the start-up sitting out its budget.
TEST_F(VyApiTest, AMissingSettingsAssetOrProfileIsLoggedAndStartUpGoesOnAtOnce) {
  struct Case {
    const char* name;
    const char* asset;  // null: no file at all
    const char* error;
  } cases[] = {
      {"no asset", nullptr, "E [veyra] CoreSettings NOT found!"},
      {"no current profile", R"({ "appVersion": "1.0", "buildProfiles": [ {"name": "t"} ] })", "E [veyra] No BuildProfile is set!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.asset) UseSettings(c.asset);
    else Veyra::CoreSettings::UseFile(data.File("absent.json"));
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted(60));
    EXPECT_TRUE(LogHas(c.error));
    EXPECT_EQ(completedWith_, std::vector<bool>{false}) << "initialisation did not finish";
    EXPECT_LT(completedAt_, 3.0) << "no budget sat out waiting for what cannot come";
    ASSERT_NE(VyApi::Settings(), nullptr);
    EXPECT_EQ(VyApi::Settings()->BuildProfile(), nullptr) << "every query falls back to its no-profile answer";
    EXPECT_FALSE(VyApi::Settings()->HasBuildFlag("DEBUG"));
    EXPECT_FALSE(VyApi::initDone());
    EXPECT_EQ(VyApi::Ads(), nullptr) << "no services without settings";
    EXPECT_EQ(VyApi::VR(), nullptr);
    engine->RunFor(5);
    EXPECT_EQ(completedWith_.size(), 1u);
  }
}

// The consent and ad waits: with the user not to be asked, the root waits for the slow ad
// SDK and the first interstitial; with a TCF string stored (or consent still open) it does not.
TEST_F(VyApiTest, ConsentStateDecidesWhetherTheAdWaitsRun) {
  // The ad keys are the same in all three cases; only the stored string and the consent variable
  // change, so they alone explain whether the start-up waits.
  struct Case {
    const char* name;
    bool tcf;
    const char* qualified;
    bool waitsForAds;
  } cases[] = {{"not to be asked", false, "false", true},
               {"tcf string stored", true, "false", false},
               {"consent still open", false, "true", false}};
  for (const Case& c : cases) {
    Restart();
    sdk::ads::AdsSimulation sim = sdk::ads::DefaultAdsSimulation();
    // Six seconds is longer than the rest of the start-up takes, so the end time shows which path
    // ran: above 6.0 the root waited for the ad SDK, below it did not.
    sim.initLatency = 6.0;
    // Set after Restart and before the root is made, because the SDK is initialised during the
    // start-up.
    sdk::ads::MediationSdk::UseSimulation(sim);
    // Stored before the root exists, as if an earlier session had left it there.
    if (c.tcf) VY::Privacy::API::vyPrivacy::SetTcfData("COtybn4PA_zT4KjACBENAPCIAEBAAECAAIAAAAAAAAAA");
    UseSettings(SettingsJson(R"("appLovingSdkKey": "test-sdk-key-123", "maxPlacementId": "int-1", "maxRwdPlacementId": "rwd-1",
                               "defaultVariables": [ {"name": "vy_privacy_consent", "value": ")" +
                             std::string(c.qualified) + R"("} ])"));
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted(60)) << c.name;
    EXPECT_EQ(completedWith_, std::vector<bool>{true}) << c.name;
    // Compares two booleans, so the case fails both when an expected wait is missing and when an
    // unwanted one happens.
    EXPECT_EQ(completedAt_ > 6.0, c.waitsForAds) << c.name << " ended at " << completedAt_;
    EXPECT_EQ(LogHas("================== start cache"), c.waitsForAds) << c.name;
    if (c.waitsForAds) {
      EXPECT_TRUE(VyApi::Ads()->AreAdsInitialized());
      EXPECT_FALSE(Veyra::PQ::HasTask(Veyra::Ads::pq_ad_interstitial)) << "the first cache left the queue";
    }
  }
}

TEST_F(VyApiTest, TheReadyActionLoadsActivatesOrDoesNothing) {
  struct Case {
    Veyra::ActionReady action;
    const char* scene;
    bool async;
    const char* activeSceneAfter;
    bool objectActive;
  } cases[] = {{Veyra::ActionReady::LoadScene, "", true, "Test", false},
               {Veyra::ActionReady::LoadScene, "Start", true, "Start", false},
               {Veyra::ActionReady::LoadScene, "Start", false, "Start", false},
               {Veyra::ActionReady::ActiveObject, "Start", true, "Test", true},
               {Veyra::ActionReady::Nothing, "Start", true, "Test", false}};
  for (const Case& c : cases) {
    Restart();
    engine->SetActiveScene(engine->CreateScene("Test"));
    UseSettings(SettingsJson());
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->SetActive(false);
    WatchInitComplete();
    MakeRoot([&](VyApi& api) {
      api.actionReady = c.action;
      api.startScene = c.scene;
      api.loadAsync = c.async;
      api.activateObject = target;
    });
    ASSERT_TRUE(RunUntilStarted());
    engine->RunFor(1);
    ASSERT_NE(engine->ActiveScene(), nullptr);
    EXPECT_EQ(engine->ActiveScene()->name, c.activeSceneAfter) << static_cast<int>(c.action) << " " << c.scene;
    if (c.activeSceneAfter == std::string("Test")) {
      EXPECT_EQ(target->activeSelf(), c.objectActive);
    }
    EXPECT_NE(VyApi::_instance(), nullptr) << "the root survives the scene load";
  }
}

TEST_F(VyApiTest, OnVyReadyReachesActiveTopLevelObjectsAndTheirChildrenAfterApplyToProfile) {
  UseSettings(SettingsJson("", R"("defaultSharedVariables": [ {"name": "vy_ads_cooldown", "value": "45"} ])"));
  engine::GameObject* top = engine::GameObject::Create("Top");
  auto* onTop = top->AddComponent<ReadyCounter>();
  auto* onChild = engine::GameObject::Create("Child", top)->AddComponent<ReadyCounter>();
  engine::GameObject* off = engine::GameObject::Create("Off");
  auto* onInactive = off->AddComponent<ReadyCounter>();
  off->SetActive(false);
  float cooldownAtReady = -1;
  VyApi::OnInitComplete().Add([&](bool) { cooldownAtReady = VyApi::Settings()->BuildProfile()->adCooldownTime; });
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  EXPECT_EQ(onTop->count, 1);
  EXPECT_EQ(onChild->count, 1);
  EXPECT_EQ(onInactive->count, 0);
  EXPECT_FLOAT_EQ(cooldownAtReady, 45.0f);
}

TEST_F(VyApiTest, OverrideHookRunsBeforeTheServicesExist) {
  UseSettings(SettingsJson());
  bool servicesExisted = true;
  Veyra::Settings* given = nullptr;
  VyApi::OnOverrideOnlineSettings().Add([&](Veyra::Settings* s) {
    given = s;
    servicesExisted = VyApi::_instance()->_ads != nullptr;
  });
  MakeRoot();
  ASSERT_NE(VyApi::Settings(), nullptr);
  EXPECT_EQ(given, VyApi::Settings());
  EXPECT_FALSE(servicesExisted);
}

TEST_F(VyApiTest, FailedDependenciesAreLoggedAndStartUpCarriesOnWithoutRemoteConfig) {
  sdk::analytics::AnalyticsPlatform::Default().SetDependencyOutcome(sdk::analytics::DependencyStatus::UnavailableMissing);
  UseSettings(SettingsJson());
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  EXPECT_TRUE(LogHas("E [veyra] Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(VyApi::firebaseReady());
  EXPECT_EQ(completedWith_, std::vector<bool>{true});
  EXPECT_FALSE(VyApi::Settings()->haveFirebaseSettings);
  EXPECT_FALSE(LogHas("Firebase Remote Done"));
}

TEST_F(VyApiTest, WithTheAnalyticsPlatformReadyInitialisationWaitsForRemoteConfig) {
  engine::testing::WriteFile(data.File("remote.json"), R"({"vy_ads_cooldown": "77"})");
  sdk::remote_config::RemoteConfig::Default().SetSource(data.File("remote.json"));
  UseSettings(SettingsJson());
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  EXPECT_TRUE(VyApi::firebaseReady());
  const int remote = LineIndex("Firebase Remote Done"), after = LineIndex("InitAfterSettings");
  ASSERT_GE(remote, 0);
  EXPECT_GT(after, remote);
  EXPECT_FLOAT_EQ(VyApi::Settings()->BuildProfile()->adCooldownTime, 77.0f) << "re-applied at the end of start-up";
  EXPECT_EQ(sdk::analytics::AnalyticsPlatform::Default().UserProperty("vy_buildprofile"), "test");
}

TEST_F(VyApiTest, ALaterCopyOfTheRootStaysInert) {
  UseSettings(SettingsJson());
  VyApi* first = MakeRoot();
  VyApi* second = MakeRoot();
  EXPECT_EQ(VyApi::_instance(), first);
  EXPECT_EQ(second->GetComponent<Veyra::PQ>(), nullptr);
  EXPECT_EQ(second->RunningRoutineCount(), 0u);
  EXPECT_NE(second->gameObject(), nullptr) << "it is not destroyed";
}

TEST_F(VyApiTest, TheStartupScreenIsAskedInsteadOfTheReadyAction) {
  UseSettings(SettingsJson(R"("enableVRAtStart": true)"));
  auto* ui = engine::GameObject::Create("StartupUI")->AddComponent<RecordingStartupUI>();
  WatchInitComplete();
  MakeRoot([](VyApi& api) {
    api.showLoadingUI = true;
    api.startScene = "Start";
  });
  ASSERT_TRUE(RunUntilStarted());
  engine->RunFor(1);
  EXPECT_EQ(ui->calls, (std::vector<std::string>{"Init", "ActiveLoading true", "EnterVRMode", "TryActivateMessage"}));
  EXPECT_NE(engine->ActiveScene()->name, "Start") << "the screen performs the ready action itself";
  ui->gameObject()->SendMessage("_ShowStartMessage", {}, engine::SendMessageOptions::DontRequireReceiver);
  VyApi::_instance()->gameObject()->SendMessage("_ShowStartMessage");
  EXPECT_TRUE(VyApi::DidShowStartMessage());
}

TEST_F(VyApiTest, TheCompanionServiceStartsOnlyWithItsKeyAndAppId) {
  // Both values are needed. The first half gives both and expects the service; the second leaves
  // out the app id and expects no object and the disabled flag.
  UseSettings(SettingsJson(R"("orqApiKey": "orq-key", "orqAppId": "app-7")"));
  MakeRoot();
  (void)VyApi::Settings();
  auto* orrery = engine::FindObjectOfType<Veyra::Orrery>();
  ASSERT_NE(orrery, nullptr);
  EXPECT_EQ(orrery->gameObject()->name, "Orrery");
  // The service stands at the top level and not among the root's children, so GetChildHandler is
  // not the way to find it.
  EXPECT_EQ(orrery->gameObject()->parent(), nullptr);
  // Automatic start is off and yet the service is initialised, so the root must have started it
  // explicitly.
  EXPECT_FALSE(orrery->autoInitialize);
  EXPECT_TRUE(orrery->IsInitialized());
  EXPECT_EQ(orrery->AppId(), "app-7");
  EXPECT_NE(orrery->GetComponent<Veyra::CrossPromoService>(), nullptr);
  EXPECT_FALSE(Veyra::Orrery::IsServiceDisabled());

  Restart();
  UseSettings(SettingsJson(R"("orqApiKey": "orq-key")"));
  MakeRoot();
  (void)VyApi::Settings();
  EXPECT_EQ(engine::FindObjectOfType<Veyra::Orrery>(), nullptr);
  EXPECT_TRUE(Veyra::Orrery::IsServiceDisabled());
}

TEST_F(VyApiTest, ChildHandlersIgnoreCaseAndCanMoveAChildToTheTop) {
  UseSettings(SettingsJson());
  VyApi* root = MakeRoot();
  (void)VyApi::Settings();
  // The child is named "[ads]"; the lookup ignores case. An unknown name gives null.
  EXPECT_EQ(root->GetChildHandler("[ADS]"), VyApi::Ads()->gameObject());
  EXPECT_EQ(root->GetChildHandler("[nothing]"), nullptr);
  engine::GameObject* vr = root->GetChildHandler("[vr]");
  vr->SetActive(false);
  // Activates the child and, through the second argument, detaches it from the root. The pointer
  // fetched above stays valid, since the object is moved and not copied.
  root->ActiveChildHandler("[VR]", true);
  EXPECT_TRUE(vr->activeSelf());
  EXPECT_EQ(vr->parent(), nullptr);
}

TEST_F(VyApiTest, QuitAppQuitsWhenNoOculusRuntimeIsActive) {
  UseSettings(SettingsJson());
  MakeRoot();
  (void)VyApi::Settings();
  VyApi::QuitApp();
  // Quitting only raises a request on the engine, which lets the test look at it afterwards.
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(VyApiTest, QuitWithDelayWaitsGameTimeAtScaleOne) {
  UseSettings(SettingsJson());
  VyApi* root = MakeRoot();
  // At scale zero game time stands still and a two-second wait would never end, so QuitWithDelay
  // has to put the scale back to 1 first.
  engine->clock().SetTimeScale(0);
  root->QuitWithDelay(2);
  EXPECT_DOUBLE_EQ(engine->clock().TimeScale(), 1.0);
  // The delay is 2 s: after 1.5 s nothing may have happened, and after 2.5 s in total the request
  // must be there.
  engine->RunFor(1.5);
  EXPECT_FALSE(engine->QuitRequested());
  engine->RunFor(1);
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(VyApiTest, TimeMillisComesFromTheClockRoundedHalfUp) {
  // 1000.0006 s is 1000000.6 ms and rounds up to 1000001; the 1000.0004 below is 1000000.4 ms and
  // rounds down to 1000000.
  engine->clock().SetUtcNow(1000.0006);
  EXPECT_EQ(VyApi::GetTimeMillis(), 1000001);
  engine->clock().SetUtcNow(1000.0004);
  EXPECT_EQ(VyApi::GetTimeMillis(), 1000000);
  engine->clock().SetUtcNow(86400.0);
  EXPECT_EQ(VyApi::GetTimeMillis() / 1000, 86400);
}

// Without a root the accessor logs an error and returns null instead of creating a root on demand.
TEST_F(VyApiTest, WithoutARootTheAccessorsReportAndReturnNull) {
  EXPECT_EQ(VyApi::Settings(), nullptr);
  EXPECT_TRUE(LogHas("E [veyra] no VyApi root in the scene"));
  EXPECT_FALSE(VyApi::IsInitializing());
}

TEST_F(VyApiTest, TheABGroupIsChosenOnTheFirstSessionAndKeptAfterwards) {
  // First session: a or b; a later session keeps it although "vy_ab" changed.
  UseSettings(SettingsJson(R"("defaultVariables": [ {"name": "vy_ab", "value": "a;b"} ])"));
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  // The group is not necessarily chosen when the start-up ends, so a few more frames are run
  // before it is read.
  engine->Run(5);
  const std::string chosen = Veyra::ABHelper::GetABId();
  // The choice between the two is random, so the test accepts either and remembers which one it
  // was.
  EXPECT_TRUE(chosen == "a" || chosen == "b") << chosen;
  EXPECT_EQ(engine::PlayerPrefs::GetString("[veyra].ab"), chosen);

  Restart();
  // The new list holds neither of the old groups, so keeping the old value can only come from the
  // stored preference.
  UseSettings(SettingsJson(R"("defaultVariables": [ {"name": "vy_ab", "value": "c;d"} ])"));
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  engine->Run(5);
  EXPECT_EQ(Veyra::ABHelper::GetABId(), chosen);
}

// "solo" contains no semicolon and therefore does not count as a list, not even as a list of one.
// The id stays empty and no preference is written.
TEST_F(VyApiTest, AGroupListWithoutASeparatorChoosesNothing) {
  UseSettings(SettingsJson(R"("defaultVariables": [ {"name": "vy_ab", "value": "solo"} ])"));
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  engine->Run(5);
  EXPECT_EQ(Veyra::ABHelper::GetABId(), "");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("[veyra].ab"));
}

}  // namespace
}  // namespace veyra_test
