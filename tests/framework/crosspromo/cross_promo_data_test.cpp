// The cross-promotion catalogue: entries from the numbered variables and from the promotion
// feed on the dev content server, their tile and store URLs, placeholders, hand-out, the
// real-time preference, the notification reservation, tracking events and beacons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/pubnative_rt.h"
#include "framework/core/content_server.h"
#include "framework/crosspromo/cross_promo_data.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/services/installed_packages.h"
#include "platform/engine/services/system_info.h"
#include "tests/framework/services/services_fixture.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {
namespace {

using Veyra::CrossPromoData;
using Veyra::CrossPromoEntry;

// A settings asset for app `appId` on `target` with profile `profile`, whose profile holds
// `variables` (JSON members of defaultVariables entries, without the brackets).
std::string PromoSettings(const std::string& variables, const std::string& profile = "Play-Store_EU",
                          const std::string& target = "GooglePlay", const std::string& appId = "com.maker.runner") {
  return R"({ "appVersion": "2.5", "appID": ")" + appId + R"(", "currentBuildProfile": ")" + profile +
         R"(", "buildProfiles": [ { "name": ")" + profile + R"(", "target": ")" + target +
         R"(", "defaultVariables": [ )" + variables + " ] } ] }";
}

std::string Var(const std::string& name, const std::string& value) {
  return R"({"name": ")" + name + R"(", "value": ")" + value + R"("})";
}

class CrossPromoTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{content.Path()});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    base = server->Url("/");
  }
  void TearDown() override {
    server->Stop();
    ServicesTest::TearDown();
  }

  /// Starts the framework over `settings`; the catalogue is filled at the end of its start.
  void Start(const std::string& settings) {
    UseSettings(settings);
    MakeRoot([](Veyra::VyApi& api) {
      api.cacheAd = false;
      api.actionReady = Veyra::ActionReady::Nothing;
    });
    ASSERT_TRUE(engine->RunUntil([] { return Veyra::VyApi::IsInitDone(); }, 60 * 30)) << "the framework did not start";
    engine->RunFor(0.5);  // a feed request's routine ends
  }

  engine::testing::TempFolder content;
  std::unique_ptr<devserver::DevServer> server;
  std::string base;
};

TEST_F(CrossPromoTest, ANumberedVariableBecomesAnEntryWithTheTileAndTheStoreLinkFilledIn) {
  Start(PromoSettings(Var("vy_content_server", "https://content.example/") + ", " +
                      Var("vy_promo_1", "My Game,tile.png,com.example.game") + ", " + Var("vy_promo_mode", "ordered")));
  ASSERT_EQ(CrossPromoData::entries().size(), 1u);
  const CrossPromoEntry& e = CrossPromoData::entries()[0];
  EXPECT_EQ(e.title, "My Game");
  EXPECT_EQ(e.tileURL, "https://content.example/cp/img/tile.png");
  EXPECT_EQ(e.linkURL,
            "https://play.google.com/store/apps/details?id=com.example.game&referrer=utm_source%3Drunner%26utm_medium%3Dtile"
            "%26utm_term%3Dtitle%26utm_content%3Dtile%26utm_campaign%3Dplaystoreeu");
  EXPECT_EQ(e.appid, "com.example.game") << "the store id becomes the package";
  EXPECT_TRUE(e.allowVR);
  EXPECT_FALSE(e.isRealtime);
  EXPECT_EQ(e.GetLink(true).find("utm_campaign%3Dn_playstoreeu"), e.linkURL.find("utm_campaign%3D"))
      << "a notification of the maker's own app marks its campaign";
  EXPECT_EQ(CrossPromoData::GetTrackingName(e), "My Game");

  // The same entry on a device that has the promoted app: dropped.
  Restart();
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  engine::InstalledPackages::Add("com.example.game");
  Start(PromoSettings(Var("vy_promo_1", "My Game,tile.png,com.example.game")));
  EXPECT_TRUE(CrossPromoData::entries().empty());
  engine::InstalledPackages::Reset();
}

TEST_F(CrossPromoTest, EntriesAreReadUntilTheFirstGapAndNeverPromoteTheAppItself) {
  Start(PromoSettings(Var("vy_promo_1", "A,a.png,com.other.a") + ", " + Var("vy_promo_2", "Me,me.png,com.maker.runner") +
                      ", " + Var("vy_promo_3", "B,b.png,http://b.example/,,,com.maker.runner") + ", " +
                      Var("vy_promo_4", "too,short") + ", " + Var("vy_promo_5", "C,c.png,com.other.c") + ", " +
                      Var("vy_promo_7", "Late,l.png,com.other.late") + ", " + Var("vy_promo_mode", "ordered")));
  std::vector<std::string> titles;
  for (const CrossPromoEntry& e : CrossPromoData::entries()) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "C"}))
      << "the own id as link or package is refused, fewer than three fields add nothing, 6 is missing so 7 is not read";
}

TEST_F(CrossPromoTest, OrderedHandOutStartsAtTheFirstAndCyclesOtherwiseAnyStart) {
  Start(PromoSettings(Var("vy_promo_1", "A,a.png,com.o.a") + ", " + Var("vy_promo_2", "B,b.png,com.o.b") + ", " +
                      Var("vy_promo_3", "C,c.png,com.o.c") + ", " + Var("vy_promo_mode", "ordered")));
  std::string order;
  for (int i = 0; i < 7; ++i) order += CrossPromoData::GetNextFeedCrossPromo()->title;
  EXPECT_EQ(order, "ABCABCA");
  CrossPromoData::entries().clear();
  EXPECT_EQ(CrossPromoData::GetNextFeedCrossPromo(), nullptr);
}

TEST_F(CrossPromoTest, StoreLinksFollowTheTargetStoreAndTheCustomerCampaign) {
  struct Case {
    const char* target;
    const char* entry;
    const char* link;
  } cases[] = {
      {"AppStore", "T,t.png,123456", "https://apps.apple.com/app/apple-store/id123456?pt=118344297&mt=8&ct=runner"},
      {"AppStoreTV", "T,t.png,123456,,acme", "https://apps.apple.com/app/apple-store/id123456?pt=118344297&mt=8&ct=apptiles"},
      {"GooglePlay", "T,t.png,com.o.t,sponsored,acme",
       "https://play.google.com/store/apps/details?id=com.o.t&referrer=utm_source%3Dapptiles%26utm_medium%3Dtile"
       "%26utm_term%3Dtitle%26utm_content%3Dtile%26utm_campaign%3Drunner"},
      {"Amazon", "T,http://x.example/a?b=c,http://y.example/", "http://y.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Restart();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    Start(PromoSettings(Var("vy_promo_1", c.entry), "Play-Store_EU", c.target));
    ASSERT_EQ(CrossPromoData::entries().size(), 1u);
    EXPECT_EQ(CrossPromoData::entries()[0].linkURL, c.link);
    EXPECT_EQ(CrossPromoData::entries()[0].GetLink(true), c.link) << "only the maker's own campaigns change for notifications";
  }
  EXPECT_EQ(CrossPromoData::entries()[0].tileURL, "http://x.example/a?b=c") << "an http tile is kept";
}

TEST_F(CrossPromoTest, PlaceholdersAreFilledFormEncodedInEveryUrl) {
  engine::SystemInfo::set_deviceModel("Pixel 9 Pro");
  engine::SystemInfo::set_deviceUniqueIdentifier("dev/id+1");
  engine::SystemInfo::set_operatingSystem("Android OS 14 / API-34");
  Start(PromoSettings(Var("vy_promo_var", "a b&c") + ", " + Var("vy_content_server", "https://c.example/")));
  Veyra::VyApi::adID() = "ad id";
  struct Case {
    const char* placeholder;
    std::string value;
  } cases[] = {
      {"@@aid@@", "ad+id"},         {"@@did@@", "dev%2Fid%2B1"},       {"@@ua@@", "Pixel+9+Pro"},
      {"@@device@@", "android"},    {"@@appid@@", "com.maker.runner"}, {"@@version@@", "2.5"},
      {"@@devicetype@@", "handheld"}, {"@@os@@", "Android+OS+14+%2F+API-34"}, {"@@var@@", "a+b%26c"},
      {"@@lang@@", CrossPromoData::GetLang()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CrossPromoData::GetUrlWithParameters(std::string("u?x=") + c.placeholder + "&y=" + c.placeholder),
              "u?x=" + c.value + "&y=" + c.value)
        << c.placeholder;
  EXPECT_EQ(CrossPromoData::GetLang(), "english");
  EXPECT_EQ(CrossPromoData::GetUrlWithParameters("no placeholders @@other@@"), "no placeholders @@other@@");
}

TEST_F(CrossPromoTest, TheFeedGivesEntriesFromItsAttributesAndItsVrRule) {
  engine::testing::WriteFile(content.File("feed.xml"), R"(<?xml version="1.0"?>
<ads>
  <ad title="Reef, the Game" image="reef.png" url="com.veyra.reef" hint="new" appid="com.veyra.reef"/>
  <ad title="" image="kelp.png" url="http://kelp.example/a,b" customer="acme"/>
  <ad title="Only in Daydream" image="d.png" url="com.veyra.d" vr="Daydream"/>
  <ad title="Me" image="me.png" url="com.maker.runner"/>
  <other title="ignored" image="x.png" url="com.x"/>
</ads>)");
  Start(PromoSettings(Var("vy_promo_server", base + "feed.xml?lang=@@lang@@&app=@@appid@@") + ", " +
                      Var("vy_content_server", base) + ", " + Var("vy_promo_mode", "ordered")));
  EXPECT_EQ(server->RequestCount("/feed.xml"), 1);
  ASSERT_EQ(CrossPromoData::entries().size(), 2u) << "the vr entry needs daydream, the own app is refused";
  const CrossPromoEntry& reef = CrossPromoData::entries()[0];
  EXPECT_EQ(reef.title, "Reef  the Game") << "commas in the title become blanks";
  EXPECT_EQ(reef.tileURL, base + "cp/img/reef.png");
  EXPECT_EQ(reef.hint, "new");
  const CrossPromoEntry& kelp = CrossPromoData::entries()[1];
  EXPECT_EQ(kelp.linkURL, "http://kelp.example/a,b") << "a comma inside another attribute shifts nothing";
  EXPECT_EQ(kelp.customer, "acme");
  EXPECT_EQ(CrossPromoData::GetTrackingName(kelp), "kelp.png") << "no title: the image name below the tile prefix";
}

TEST_F(CrossPromoTest, AFeedThatIsBadSlowOrMissingGivesNoEntries) {
  struct Case {
    const char* what;
    const char* body;  // null: no file
    bool warns;
  } cases[] = {
      {"another root", "<settings><ad title='a' image='a.png' url='com.a'/></settings>", true},
      {"not XML", "<<<ads", true},
      {"empty", "", true},
      {"missing", nullptr, false},
      {"truncated", "<ads><ad title='a' image=", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    std::filesystem::remove(content.File("feed.xml"));
    if (c.body) engine::testing::WriteFile(content.File("feed.xml"), c.body);
    Start(PromoSettings(Var("vy_promo_server", base + "feed.xml") + ", " + Var("vy_promo_1", "A,a.png,com.o.a")));
    EXPECT_TRUE(CrossPromoData::entries().empty()) << "with a server the numbered variables are not read";
    EXPECT_EQ(LogHas("W [veyra] kestrel data invalid!"), c.warns);
  }
  // Deeply nested: read without trouble, and nothing in it is an entry.
  Restart();
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  std::string deep = "<ads>";
  for (int i = 0; i < 100000; ++i) deep += "<ad>";
  for (int i = 0; i < 100000; ++i) deep += "</ad>";
  engine::testing::WriteFile(content.File("feed.xml"), deep + "</ads>");
  Start(PromoSettings(Var("vy_promo_server", base + "feed.xml")));
  EXPECT_TRUE(CrossPromoData::entries().empty());
  EXPECT_TRUE(LogHas("W [veyra] promotion feed: 1 ad record(s) without an image or a url skipped"));
  // Missing, duplicated and unknown attributes: a record needs its picture and link; the first
  // of a repeated attribute counts; unknown ones are ignored.
  Restart();
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  engine::testing::WriteFile(content.File("feed.xml"), R"(<ads>
    <ad title="no link" image="a.png"/>
    <ad title="no picture" url="com.o.b"/>
    <ad title="first" title="second" image="c.png" url="com.o.c" colour="teal"/>
  </ads>)");
  Start(PromoSettings(Var("vy_promo_server", base + "feed.xml")));
  ASSERT_EQ(CrossPromoData::entries().size(), 1u);
  EXPECT_EQ(CrossPromoData::entries()[0].title, "first");
  EXPECT_TRUE(LogHas("W [veyra] promotion feed: 2 ad record(s) without an image or a url skipped"));
  // A feed past its size limit is refused whole.
  Restart();
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  std::string huge = "<ads>";
  while (huge.size() <= CrossPromoData::FEED_MAX_BYTES) huge += R"(<ad title="x" image="x.png" url="com.x"/>)";
  engine::testing::WriteFile(content.File("feed.xml"), huge + "</ads>");
  Start(PromoSettings(Var("vy_promo_server", base + "feed.xml")));
  EXPECT_TRUE(CrossPromoData::entries().empty());
}

TEST_F(CrossPromoTest, AHungFeedIsGivenUpAtItsTimeOut) {
  engine::testing::WriteFile(content.File("feed.xml"), R"(<ads><ad title="a" image="a.png" url="com.a"/></ads>)");
  devserver::Fault hang;
  hang.hang = true;
  server->SetFault("/feed.xml", hang);
  int completedWith = -1;
  Start(PromoSettings(Var("vy_promo_server", base + "feed.xml")));
  const double started = engine->clock().RealtimeSinceStartup();
  // The start-up already asked once; ask again and watch the completion come.
  CrossPromoData::InitCrossPromos([&](int count) { completedWith = count; });
  ASSERT_TRUE(engine->RunUntil([&] { return completedWith >= 0; }, 60 * 30));
  EXPECT_EQ(completedWith, 0);
  EXPECT_LT(engine->clock().RealtimeSinceStartup() - started, CrossPromoData::FEED_TIMEOUT_SECONDS + 5);
  server->ClearFaults();
}

// A real-time provider that answers as it is told.
class ScriptedProvider : public Veyra::IRealTimeKestrelProvider {
 public:
  std::string failWith;  // empty: succeed
  int calls = 0;
  void LoadAd(std::function<void(const CrossPromoEntry&)> succeeded, std::function<void(const std::string&)> failed) override {
    ++calls;
    if (!failWith.empty()) {
      if (failed) failed(failWith);
      return;
    }
    CrossPromoEntry e("Sponsored", "http://s.example/s.png", "http://s.example/", "sponsored", "pubnative", "com.s", false);
    e.isRealtime = true;
    if (succeeded) succeeded(e);
  }
};

TEST_F(CrossPromoTest, TheRealTimeEntryIsPreferredAndTheCatalogueIsTheFallback) {
  Start(PromoSettings(Var("vy_promo_1", "A,a.png,com.o.a") + ", " + Var("vy_promo_mode", "ordered")));
  std::vector<std::string> got;
  auto ok = [&](const CrossPromoEntry& e) { got.push_back(e.title); };
  auto no = [&](const std::string& why) { got.push_back("failed: " + why); };
  CrossPromoData::LoadRealtimeCrossPromo(ok, no);  // the native-ad source, with no app token
  auto kept = CrossPromoData::realtimeProvider();
  CrossPromoData::realtimeProvider() = nullptr;
  CrossPromoData::LoadRealtimeCrossPromo(ok, no);
  CrossPromoData::LoadCrossPromo(ok, no);
  auto provider = std::make_shared<ScriptedProvider>();
  CrossPromoData::realtimeProvider() = provider;
  CrossPromoData::LoadCrossPromo(ok, no);
  provider->failWith = "No fill";
  CrossPromoData::LoadCrossPromo(ok, no);
  CrossPromoData::entries().clear();
  CrossPromoData::LoadCrossPromo(ok, no);
  CrossPromoData::LoadCrossPromo(nullptr, nullptr);  // absent callbacks are skipped
  EXPECT_EQ(got, (std::vector<std::string>{"failed: No apptoken or weight (skip)", "failed: No realtime provider", "A",
                                           "Sponsored", "A", "failed: No promo"}));
  EXPECT_NE(dynamic_cast<Veyra::Internal::PubnativeRT*>(kept.get()), nullptr) << "the catalogue's own real-time source";
  EXPECT_EQ(provider->calls, 4);
}

TEST_F(CrossPromoTest, OneEntryIsReservedForANotification) {
  Start(PromoSettings(Var("vy_promo_1", "A,a.png,com.o.a") + ", " + Var("vy_promo_2", "B,b.png,com.o.b")));
  EXPECT_TRUE(CrossPromoData::HasNotificationSlots());
  CrossPromoData::AddForNotification(CrossPromoData::entries()[0]);
  CrossPromoData::AddForNotification(CrossPromoData::entries()[1]);
  CrossPromoData::AddForNotification(CrossPromoData::entries()[0]);
  ASSERT_EQ(CrossPromoData::GetPendingNotifications().size(), 1u);
  EXPECT_EQ(CrossPromoData::GetPendingNotifications()[0].title, "A");
  EXPECT_FALSE(CrossPromoData::HasNotificationSlots());
  CrossPromoData::ClearPendingNotifications();
  EXPECT_TRUE(CrossPromoData::HasNotificationSlots());
}

TEST_F(CrossPromoTest, ImpressionsAndClicksAreReportedAndTheirBeaconsRequestedInTurn) {
  for (const char* name : {"i1", "i2", "c1"}) engine::testing::WriteFile(content.File(name), "ok");
  devserver::Fault hang;
  hang.hang = true;
  server->SetFault("/stalled", hang);
  Start(PromoSettings(Var("vy_content_server", base)));
  ActiveScene("MainMenu", 1);
  CrossPromoEntry own("", base + "cp/img/tile.png", "http://x.example/", "", "", "", true);
  CrossPromoEntry paid("Paid", "http://p.example/p.png", "http://p.example/", "sponsored", "acme", "com.p", false);
  paid.impressionBeacons = {base + "stalled", base + "i1", base + "i2"};
  paid.clickBeacons = {base + "c1"};
  CrossPromoData::TrackImpression(own);
  CrossPromoData::TrackImpression(paid);
  CrossPromoData::TrackClick(paid);
  // The stalled one is given up at its time-out; the rest follow (generous bound for loaded machines).
  engine->RunUntil([&] { return server->RequestCount("/i2") == 1 && server->RequestCount("/c1") == 1; }, 60 * 40);
  EXPECT_EQ(server->RequestCount("/stalled"), 1);
  EXPECT_EQ(server->RequestCount("/i1"), 1) << "a stalled beacon holds the next back only until its time-out";
  EXPECT_EQ(server->RequestCount("/i2"), 1);
  EXPECT_EQ(server->RequestCount("/c1"), 1);
  std::vector<nlohmann::json> events;
  for (const nlohmann::json& e : Events())
    if (e["event"] == "kestrel_impression" || e["event"] == "kestrel_click") events.push_back(e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["params"]["customer"], "crosspromo");
  EXPECT_EQ(events[0]["params"]["title"], "tile.png");
  EXPECT_EQ(events[0]["params"]["scene"], "MainMenu");
  EXPECT_EQ(events[1]["params"]["customer"], "acme");
  EXPECT_EQ(events[1]["params"]["title"], "Paid");
  EXPECT_EQ(events[2]["event"], "kestrel_click");
  server->ClearFaults();
}

}  // namespace
}  // namespace veyra_test
