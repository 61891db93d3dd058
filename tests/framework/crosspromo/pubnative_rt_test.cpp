// Sponsored tiles: the native-ad SDK stand-in asking the dev content server for the sample
// answer of devcontent/, and PubnativeRT's rules (VR, token and weight, one per scene,
// installed apps) and its entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/pubnative_rt.h"
#include "framework/crosspromo/cross_promo_data.h"
#include "platform/engine/core/random.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/installed_packages.h"
#include "platform/net/http_network.h"
#include "platform/sdk/native/native_ad_request.h"
#include "tests/framework/crosspromo/devcontent_fixture.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {
namespace {

using Veyra::CrossPromoEntry;
using Veyra::Internal::PubnativeRT;

TEST(NativeAnswer, TheSampleAnswerReadsWithItsUrlsResolvedAndTheBadOnesSayWhy) {
  const std::string from = "http://127.0.0.1:8080/native/ad.json?apptoken=t&bundleid=b";
  sdk::native::NativeAd ad;
  std::string why;
  ASSERT_TRUE(sdk::native::ParseNativeAnswer(engine::testing::ReadFile(DevContent() + "/native/ad.json"), from, ad, why)) << why;
  EXPECT_EQ(ad.title, "Tide Pool Tycoon");
  EXPECT_EQ(ad.bannerUrl, "http://127.0.0.1:8080/native/img/tide-pool-tycoon.png");
  EXPECT_EQ(ad.clickUrl, "http://127.0.0.1:8080/native/click/tide-pool-tycoon.html");
  EXPECT_EQ(ad.appId, "com.pixelharbor.tidepool");
  EXPECT_EQ(ad.impressionBeacons, (std::vector<std::string>{"http://127.0.0.1:8080/native/beacon/impression-1.gif",
                                                            "http://127.0.0.1:8080/native/beacon/impression-2.gif"}));
  EXPECT_EQ(ad.clickBeacons, (std::vector<std::string>{"http://127.0.0.1:8080/native/beacon/click-1.gif"}));

  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {engine::testing::ReadFile(DevContent() + "/native/bad-missing-fields.json"), "the answer has no \"bannerUrl\""},
      {engine::testing::ReadFile(DevContent() + "/native/bad-wrong-types.json"), "\"title\" is not a string"},
      {engine::testing::ReadFile(DevContent() + "/native/bad-not-json.json"), "the answer is not JSON"},
      {"[1, 2]", "the answer is not a JSON object"},
      {R"({"title": "", "clickUrl": "", "bannerUrl": "b.png", "appId": "", "impressionBeacons": [], "clickBeacons": []})",
       "\"clickUrl\" is empty"},
      {R"({"title": "", "clickUrl": "c", "bannerUrl": "b.png", "appId": "", "impressionBeacons": [3], "clickBeacons": []})",
       "\"impressionBeacons\" holds something that is not a URL"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(sdk::native::ParseNativeAnswer(c.text, from, ad, why)) << c.why;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
}

class PubnativeTest : public DevContentTest {
 protected:

  /// Starts the framework with the native-ad token, weight and server.
  void Start(const std::string& token = "devtoken-3f9a1c7e", int weight = 100) {
    StartRoot(R"("defaultVariables": [ {"name": "vy_ads_pubnative", "value": ")" + token +
              R"("}, {"name": "vy_ads_pubnativeweight", "value": ")" + std::to_string(weight) +
              R"("}, {"name": "vy_ads_nativeserver", "value": ")" + server->Url("/native/") + R"("} ])");
  }

  /// One LoadAd, run until it answered; the entry or "failed: reason".
  std::string Load(PubnativeRT& rt, CrossPromoEntry* entry = nullptr) {
    std::string answer;
    rt.LoadAd(
        [&](const CrossPromoEntry& e) {
          answer = "entry: " + e.title;
          if (entry) *entry = e;
        },
        [&](const std::string& why) { answer = "failed: " + why; });
    engine->RunUntil([&] { return !answer.empty(); }, 60 * 15);
    return answer;
  }

};

TEST_F(PubnativeTest, TheSampleAdBecomesASponsoredRealTimeEntryWithItsBeacons) {
  Start();
  PubnativeRT rt;
  CrossPromoEntry entry("", "", "", "", "", "", true);
  ASSERT_EQ(Load(rt, &entry), "entry: Tide Pool Tycoon");
  EXPECT_EQ(server->RequestCount("/native/ad.json"), 1);
  const std::string base = server->Url("/native/");
  EXPECT_EQ(entry.tileURL, base + "img/tide-pool-tycoon.png");
  EXPECT_EQ(entry.linkURL, base + "click/tide-pool-tycoon.html");
  EXPECT_EQ(entry.hint, "sponsored");
  EXPECT_EQ(entry.customer, "pubnative");
  EXPECT_EQ(entry.appid, "com.pixelharbor.tidepool");
  EXPECT_TRUE(entry.isRealtime);
  EXPECT_FALSE(entry.allowVR);
  EXPECT_EQ(entry.impressionBeacons.size(), 2u);
  EXPECT_EQ(entry.clickBeacons, (std::vector<std::string>{base + "beacon/click-1.gif"}));
  // Its impression requests the beacons, in turn.
  Veyra::CrossPromoData::TrackImpression(entry);
  engine->RunFor(1);
  EXPECT_EQ(server->RequestCount("/native/beacon/impression-1.gif"), 1);
  EXPECT_EQ(server->RequestCount("/native/beacon/impression-2.gif"), 1);
  EXPECT_EQ(Load(rt), "failed: Scene limit") << "one native ad per scene";
}

TEST_F(PubnativeTest, NoTokenNoWeightAnInstalledAppOrABadAnswerFailWithTheirReason) {
  struct Case {
    const char* what;
    const char* token;
    int weight;
    bool installed;
    const char* answerFault;  // "", or a fault on the answer
    const char* expected;
  } cases[] = {
      {"no token", "", 100, false, "", "failed: No apptoken or weight (skip)"},
      {"weight 0", "t", 0, false, "", "failed: No apptoken or weight (skip)"},
      {"installed", "t", 100, true, "", "failed: App already installed"},
      {"garbage", "t", 100, false, "garbage", "failed: the answer is not JSON"},
      {"server error", "t", 100, false, "500", "failed: the native ad could not be fetched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    server->ClearFaults();
    devserver::Fault fault;
    if (std::string(c.answerFault) == "garbage") fault.body = devserver::BodyFault::Garbage;
    if (std::string(c.answerFault) == "500") fault.status = 500;
    server->SetFault("/native/ad.json", fault);
    engine::InstalledPackages::Reset();
    if (c.installed) engine::InstalledPackages::Add("com.pixelharbor.tidepool");
    Start(c.token, c.weight);
    PubnativeRT rt;
    EXPECT_EQ(Load(rt).rfind(c.expected, 0), 0u) << Load(rt);
  }
  server->ClearFaults();
}

TEST_F(PubnativeTest, AnAnswerPastItsSizeLimitIsAFailureNotRead) {
  // The sample answer with a title long enough to pass the limit, from a folder of its own.
  engine::testing::TempFolder other;
  std::string answer = engine::testing::ReadFile(DevContent() + "/native/ad.json");
  const std::string key = "\"title\": \"";
  answer.insert(answer.find(key) + key.size(), std::string(sdk::native::NativeAdRequest::MAX_ANSWER_BYTES, 'x'));
  std::filesystem::create_directories(other.File("native"));
  engine::testing::WriteFile(other.File("native/ad.json"), answer);
  devserver::DevServer big(devserver::DevServerOptions{other.Path()});
  std::string error;
  ASSERT_TRUE(big.Start(&error)) << error;
  StartRoot(R"("defaultVariables": [ {"name": "vy_ads_pubnative", "value": "t"}, {"name": "vy_ads_pubnativeweight", "value": "100"},)"
            R"( {"name": "vy_ads_nativeserver", "value": ")" + big.Url("/native/") + R"("} ])");
  PubnativeRT rt;
  EXPECT_EQ(Load(rt), "failed: the native-ad answer is larger than 65536 bytes");
  EXPECT_EQ(big.RequestCount("/native/ad.json"), 1);
  big.Stop();
}

TEST_F(PubnativeTest, TheWeightLetsThatShareOfRequestsThrough) {
  Start("t", 30);
  PubnativeRT rt;
  int through = 0;
  const int tries = 2000;
  for (int i = 0; i < tries; ++i)
    rt.LoadAd(nullptr, [&](const std::string& why) {
      if (why != "No apptoken or weight (skip)") ++through;
    });
  // The first one through holds the scene's request; the others that pass the weight meet it.
  EXPECT_NEAR(static_cast<double>(through) / tries, 0.30, 0.04);
}

}  // namespace
}  // namespace veyra_test
