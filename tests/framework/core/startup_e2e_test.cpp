// Whole start-ups as the program runs them headless: the boot scene, the framework options,
// the dev content server for the online settings, a log file and the data folder.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/ads/ads.h"
#include "framework/core/framework_start.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/net/http_network.h"
#include "tests/framework/core/framework_test_env.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {
namespace {

using Veyra::VyApi;

// Each entry exercises one filter. "E2E" has to match the profile "e2e" although the case differs,
// so that profile reads a cooldown of 45 while "second" gets the unfiltered 99. The two greetings
// differ only by platform, and "elsewhere" names a profile that no run uses, so it must never show
// up as a variable.
const char* const SETTINGS_XML = R"(<?xml version="1.0"?>
<settings>
  <properties>
    <prop name="vy_ads_cooldown" value="45" profile="E2E"/>
    <prop name="vy_ads_cooldown" value="99"/>
    <prop name="greeting" value="hello tv" platform="AndroidTV"/>
    <prop name="greeting" value="hello phone" platform="android"/>
    <prop name="elsewhere" value="x" profile="somebody-else"/>
  </properties>
  <versions><version platform="android" code="2"/></versions>
</settings>
)";

class StartupE2ETest : public FrameworkTest {
 protected:
  // The document is written before the server starts, and the first run is opened last, so a test
  // with a single start-up needs no NewRun of its own.
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::testing::WriteFile(content.File("settings.xml"), SETTINGS_XML);
    server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{content.Path()});
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the server's
    // address without checking it.
    ASSERT_TRUE(server->Start(&error)) << error;
    NewRun();
  }
  // Closes the log and stops the server before the base class takes down what lies beneath them,
  // the reverse of the set-up order.
  void TearDown() override {
    engine::Log::CloseFile();
    server->Stop();
    FrameworkTest::TearDown();
  }

  /// A new process: fresh state, runtime systems, and a log file like --log gives.
  void NewRun() {
    Restart();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    ASSERT_TRUE(engine::Log::OpenFile(data.File("run.log")));
    // The packaged boot scene opens the game's menu; the framework alone knows none of the
    // game's components, so an empty scene stands in under that name.
    engine::BuildList list;
    list.Add("Boot", "scenes/Boot.scene.json");
    list.Add("MainMenu", "scenes/Start.scene.json");
    engine::SceneManager::SetBuildList(list);
  }

  /// Settings with two profiles ("e2e" current, "second") fetching the dev server's document.
  std::string E2ESettings(const std::string& version = "1.0", const std::string& extra = "") {
    // The placeholder sits in the query, not the path, so the server can still count requests and
    // set faults under plain "/settings.xml" whatever value is filled in.
    const std::string url = server->Url("/settings.xml?r=@@rnd@@");
    // The raw literal ends inside an open quote that is closed after the URL. `extra` is pasted
    // straight behind it, so it must be empty or begin with a comma, as in `, "maxPlacementId":
    // "int-e2e"`.
    const std::string fields = R"("onlineSettings": true, "onlineSettingsURL": ")" + url + "\"" + extra;
    // Both profiles get identical fields, so any difference between them in a test comes from the
    // filters in the online document.
    return R"({ "appVersion": ")" + version + R"(", "appID": "com.veyra.e2e", "currentBuildProfile": "e2e",
               "buildProfiles": [ { "name": "e2e", )" + fields + R"( }, { "name": "second", )" + fields + " } ] }";
  }

  /// Starts the framework from the boot scene with `options` and runs until start-up ended.
  void Start(Veyra::FrameworkOptions options, double maxSeconds = 60) {
    // Takes settingsText as it is now, so a test must assign it before calling Start. A
    // coreSettingsFile given in `options` is overwritten.
    engine::testing::WriteFile(data.File("core.json"), settingsText);
    options.coreSettingsFile = data.File("core.json");
    std::string error;
    ASSERT_EQ(Veyra::StartFramework(options, error), Veyra::FrameworkStart::Started) << error;
    WatchInitComplete();
    // An ASSERT in a helper returns from the helper only. The test body goes on, and its own
    // checks on completedWith_ then report the start-up that did not end.
    ASSERT_TRUE(RunUntilStarted(maxSeconds));
    engine->RunFor(1);  // the ready action's scene load
  }

  // Closes the log before reading it, so that what was written so far is in the file. Call it once
  // the run has nothing more to log, since only NewRun opens the file again.
  [[nodiscard]] std::string LogFile() const {
    engine::Log::CloseFile();
    return engine::testing::ReadFile(data.File("run.log"));
  }

  // Served over HTTP and kept apart from `data`, which holds the settings, log and preferences of
  // the runs.
  engine::testing::TempFolder content;
  std::unique_ptr<devserver::DevServer> server;
  // The core settings as JSON; Start writes them to core.json.
  std::string settingsText;
};

TEST_F(StartupE2ETest, OnlineSettingsApplyWithProfileAndPlatformFilters) {
  struct Case {
    const char* profile;
    const char* device;
    float cooldown;
    const char* greeting;
  } cases[] = {{"", "handheld", 45, "hello phone"}, {"", "tv", 45, "hello tv"}, {"second", "handheld", 99, "hello phone"}};
  for (const Case& c : cases) {
    NewRun();
    settingsText = E2ESettings();
    std::string loaded;
    VyApi::OnSettingsFileLoaded().Add([&](const std::string& text) { loaded = text; });
    Veyra::FrameworkOptions options;
    options.profile = c.profile;
    options.deviceKind = c.device;
    const int requestsBefore = server->RequestCount("/settings.xml");
    Start(options);
    const std::string what = std::string(c.profile) + "/" + c.device;
    EXPECT_EQ(server->RequestCount("/settings.xml"), requestsBefore + 1) << what << ": the placeholder left the path alone";
    EXPECT_EQ(loaded, SETTINGS_XML) << what;
    EXPECT_EQ(completedWith_, std::vector<bool>{true}) << what;
    Veyra::Settings* s = VyApi::Settings();
    EXPECT_EQ(s->GetVariable("greeting"), c.greeting) << what;
    EXPECT_EQ(s->GetVariable("elsewhere"), std::nullopt) << what;
    EXPECT_FLOAT_EQ(s->BuildProfile()->adCooldownTime, c.cooldown) << what << ": ApplyToProfile took the online value";
    EXPECT_EQ(engine->ActiveScene()->name, "MainMenu") << what;
    const std::string log = LogFile();
    EXPECT_NE(log.find("I [veyra] ========================== InitAfterSettings"), std::string::npos);
    EXPECT_EQ(log.find("W [veyra] online settings"), std::string::npos) << what << ": no warning for a good document";
  }
}

// The warnings fall into two groups. An answer with unusable content, such as garbage or status
// 500, is called invalid, while an empty body or a dropped connection counts as not available. In
// each case nothing from the document is applied, yet initialisation still completes with true.
TEST_F(StartupE2ETest, BadAnswersWarnAndStartUpCarriesOn) {
  struct Case {
    const char* fault;
    const char* warning;
  } cases[] = {
      {"garbage", "W [veyra] online settings file was invalid!"},
      {"status:500", "W [veyra] online settings file was invalid!"},
      {"empty", "W [veyra] online settings not available or time-out on request!"},
      {"drop", "W [veyra] online settings not available or time-out on request!"},
      {"delay:2,empty", "W [veyra] online settings not available or time-out on request!"},
  };
  for (const Case& c : cases) {
    NewRun();
    settingsText = E2ESettings();
    devserver::Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault)) << c.fault;
    // The fetch happens inside Start, so the fault must be in place before it. Each pass replaces
    // the fault of the pass before.
    server->SetFault("/settings.xml", fault);
    Start({});
    const std::string log = LogFile();
    EXPECT_NE(log.find(c.warning), std::string::npos) << c.fault << "\n" << log;
    // A real timeout logs this extra line. The two-second delay stays under the five-second limit,
    // so even that case must not produce it.
    EXPECT_EQ(log.find("W [veyra] timeout on online settings!"), std::string::npos) << c.fault;
    EXPECT_EQ(completedWith_, std::vector<bool>{true}) << c.fault;
    EXPECT_EQ(VyApi::Settings()->GetVariable("greeting"), std::nullopt) << c.fault;
    EXPECT_FLOAT_EQ(VyApi::Settings()->BuildProfile()->adCooldownTime, 0.0f) << c.fault;
    EXPECT_EQ(engine->ActiveScene()->name, "MainMenu") << c.fault;
  }
  server->ClearFaults();
}

TEST_F(StartupE2ETest, AServerThatNeverAnswersTimesOutAfterFiveRealSeconds) {
  settingsText = E2ESettings();
  devserver::Fault hang;
  hang.hang = true;
  server->SetFault("/settings.xml", hang);
  // Measured with the machine's clock, because the engine's own clock is simulated and could run
  // through five seconds in an instant.
  const auto wallStart = std::chrono::steady_clock::now();
  Start({});
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_GE(wall, 5.0) << "the simulated clock kept pace with the network";
  const std::string log = LogFile();
  const size_t timeout = log.find("W [veyra] timeout on online settings!");
  ASSERT_NE(timeout, std::string::npos) << log;
  // Searching from the position of the timeout line also checks the order: the timeout is reported
  // first, the missing settings after it.
  EXPECT_NE(log.find("W [veyra] online settings not available or time-out on request!", timeout), std::string::npos);
  EXPECT_EQ(completedWith_, std::vector<bool>{true});
  EXPECT_EQ(engine->ActiveScene()->name, "MainMenu");
}

TEST_F(StartupE2ETest, SessionCountersAcrossThreeRunsWithAVersionChange) {
  struct Run {
    const char* version;
    int boots;
    bool first, update;
    int updates;
  } runs[] = {{"1.0", 1, true, false, 0}, {"1.0", 2, false, false, 0}, {"1.1", 3, false, true, 1}};
  for (const Run& r : runs) {
    NewRun();
    settingsText = E2ESettings(r.version);
    Start({});
    EXPECT_EQ(VyApi::GetBootCount(), r.boots) << r.version;
    EXPECT_EQ(VyApi::IsFirstSession(), r.first) << r.version;
    EXPECT_EQ(VyApi::IsUpdateSession(), r.update) << r.version;
    EXPECT_EQ(VyApi::GetUpdateCount(), r.updates) << r.version;
    (void)engine::PlayerPrefs::Save();
    // The data folder holds the counters for the next run.
    const std::string prefs = engine::testing::ReadFile(data.File("prefs.json"));
    EXPECT_NE(prefs.find("\"[veyra].boots\""), std::string::npos);
    EXPECT_NE(prefs.find(std::string("\"") + r.version + "\""), std::string::npos) << prefs;
  }
}

TEST_F(StartupE2ETest, ASettingsAssetWithoutAProfileEndsTheStartUpAtOnceAndMovesOn) {
  // There is a profile but no currentBuildProfile, and no profile option either. The only profile
  // in the list is not picked as a fallback.
  settingsText = R"({ "appVersion": "1.0", "buildProfiles": [ {"name": "orphan"} ] })";
  Start({});
  EXPECT_EQ(completedWith_, std::vector<bool>{false}) << "initialisation cannot finish without a profile";
  EXPECT_LT(completedAt_, 3.0) << "the start-up does not sit out its budget";
  EXPECT_EQ(engine->ActiveScene()->name, "MainMenu") << "the ready action runs";
  const std::string log = LogFile();
  EXPECT_NE(log.find("E [veyra] No BuildProfile is set!"), std::string::npos);
  EXPECT_EQ(log.find("InitAfterSettings"), std::string::npos) << "the services are not made";
}

TEST_F(StartupE2ETest, ThePackagedBootSceneAndSettingsStartTheDesktopProfile) {
  std::string error;
  ASSERT_EQ(Veyra::StartFramework({}, error), Veyra::FrameworkStart::Started) << error;
  WatchInitComplete();
  ASSERT_TRUE(RunUntilStarted());
  engine->RunFor(1);
  EXPECT_EQ(completedWith_, std::vector<bool>{true});
  ASSERT_NE(VyApi::_instance(), nullptr);
  EXPECT_EQ(VyApi::_instance()->gameObject()->name, "Veyra");
  EXPECT_EQ(VyApi::Settings()->BuildProfile()->name, "desktop-linux");
  EXPECT_EQ(VyApi::VR()->vrSystem(), "lensvr") << "the simulated phone runs the stereo rig";
  EXPECT_EQ(engine->ActiveScene()->name, "MainMenu");
  EXPECT_FALSE(LogHas("E [")) << "no errors on the way";
}

// The ad caches go through the queue under their fixed names: the start-up's interstitial
// first, then, queued behind a running job, the interstitial (Medium) before the rewarded
// video (Low) although it was queued later. Shown ads land in analytics.jsonl.
TEST_F(StartupE2ETest, QueuedAdCachesRunInPriorityOrder) {
  engine::testing::WriteFile(data.File("ads.json"), R"({ "initLatency": 0.5, "networks": [ { "name": "AppLovin",
      "formats": ["interstitial", "rewarded"], "fillRate": 1.0, "loadLatency": [0.5, 0.5], "revenue": [0.01, 0.01],
      "displayTime": 1.0 } ] })");
  settingsText = E2ESettings("1.0", R"(, "appLovingSdkKey": "e2e-sdk-key-0001", "maxPlacementId": "int-e2e",
      "maxRwdPlacementId": "rwd-e2e", "defaultVariables": [ {"name": "vy_privacy_consent", "value": "false"} ])");
  Veyra::FrameworkOptions options;
  options.adsConfig = data.File("ads.json");
  Start(options);
  ASSERT_EQ(completedWith_, std::vector<bool>{true});
  Veyra::Ads* ads = VyApi::Ads();
  ASSERT_TRUE(ads->HasAd()) << "start-up waited for the first interstitial";

  bool release = false;
  auto hold = [&]() -> engine::Routine {
    while (!release) co_await engine::NextFrame{};
  };
  Veyra::PQ::AddTask("hold", hold(), Veyra::TaskPriority::High, nullptr, nullptr, -1);
  engine->Run(2);
  ads->ShowAd();
  ads->CacheRewardedVideo();
  ads->CacheAd();
  EXPECT_TRUE(Veyra::PQ::HasTask(Veyra::Ads::pq_ad_interstitial));
  EXPECT_TRUE(Veyra::PQ::HasTask(Veyra::Ads::pq_ad_rewarded));
  release = true;
  ASSERT_TRUE(engine->RunUntil(
      [&] { return ads->HasAd() && ads->HasRewardedVideo() && Veyra::PQ::_instance()->RunningCount() == 0; }, 60 * 30));
  engine->Run(2);

  const std::string log = LogFile();
  size_t at = 0;
  for (const char* line : {"tq: start ExecuteTask (orq.ad.interstitial)", "================== start cache",
                           "================== cache has ad", "tq: end ExecuteTask (orq.ad.interstitial)",
                           "tq: start ExecuteTask (hold)", "tq: end ExecuteTask (hold)",
                           "tq: start ExecuteTask (orq.ad.interstitial)", "tq: end ExecuteTask (orq.ad.interstitial)",
                           "tq: start ExecuteTask (orq.ad.rewarded)", "tq: end ExecuteTask (orq.ad.rewarded)"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    ++at;
  }
  const std::string analytics = engine::testing::ReadFile(data.File("analytics.jsonl"));
  for (const char* name : {"\"vy_show_ad\"", "\"vy_ad_impression\"", "\"ad_impression\""})
    EXPECT_NE(analytics.find(name), std::string::npos) << name << "\n" << analytics;
}

}  // namespace
}  // namespace veyra_test
