// Analytics: the name conversion, typed parameters, the ad impression and revenue events,
// ratings, the readiness gate, and the events of a real start in analytics.jsonl.
#include "framework/core/analytics.h"

#include "framework/core/easy_track_event.h"
#include "tests/framework/services/services_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using Json = nlohmann::json;
using Veyra::AdUserLevelData;
using Veyra::Analytics;

// Characters are handled one by one: in "My Event.Name-1" the blank disappears, the dot and the
// hyphen each become an underscore, and lowering gives "myevent_name_1". Runs are not merged, so
// "a..b--c" keeps two underscores in each place. With toLower off the same replacements apply and
// the case stays.
TEST(AnalyticsNames, ConversionLowersRemovesBlanksAndReplacesHyphensAndDots) {
  struct Case {
    const char* name;
    bool toLower;
    const char* expected;
  };
  const Case cases[] = {
      {"vy.show-rwd-video", true, "vy_show_rwd_video"},
      {"scene-number", true, "scene_number"},
      {"vrEnabled", true, "vrenabled"},
      {"My Event.Name-1", true, "myevent_name_1"},
      {"  spaced   out ", true, "spacedout"},
      {"a..b--c", true, "a__b__c"},
      {"", true, ""},
      {"already_fine_123", true, "already_fine_123"},
      {"vrEnabled", false, "vrEnabled"},
      {"Build Profile-Name.X", false, "BuildProfile_Name_X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Analytics::ConvertFirebaseEvent(c.name, c.toLower), c.expected) << c.name << " toLower=" << c.toLower;
  }
}

class AnalyticsTest : public veyra_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    PretendStarted();
    // Two distinctive values, so that a scene parameter taken from elsewhere would not match by
    // accident.
    ActiveScene("GameplayMode", 3);
    analytics = engine::GameObject::Create("[analytics]")->AddComponent<Analytics>();
  }

  veyra_test::SceneRef<Analytics> analytics{"analytics"};
};

// Checks each parameter type the way it arrives in the log. Numbers remain numbers, while a bool
// becomes the text "True" or "False" and an empty string becomes a dash, so a reader of the log
// must not expect JSON booleans or blanks.
TEST_F(AnalyticsTest, ParametersKeepTheirTypesUnderConvertedNames) {
  analytics->TrackEvent("vy.Level-Start", {{"Level Name", std::string("Reef")},
                                           {"scene-number", 3},
                                           {"big", int64_t{1} << 40},
                                           {"ratio", 0.5f},
                                           {"precise", 0.125},
                                           {"empty", std::string()},
                                           {"flag", true},
                                           {"off", false}});
  analytics->TrackEvent("plain.event");
  analytics->TrackEvent("ignored.value", 3.5f);

  const auto events = Events();
  ASSERT_EQ(events.size(), 2u) << "the float overload logs nothing";
  EXPECT_EQ(events[0]["event"], "vy_level_start");
  const Json& p = events[0]["params"];
  EXPECT_EQ(p["levelname"], "Reef");
  EXPECT_TRUE(p["scene_number"].is_number_integer());
  EXPECT_EQ(p["scene_number"], 3);
  // 2 to the power of 40 does not fit into 32 bits, so a narrowing anywhere on the way to the log
  // would show here.
  EXPECT_EQ(p["big"].get<int64_t>(), int64_t{1} << 40);
  EXPECT_TRUE(p["ratio"].is_number_float());
  // 0.5 and 0.125 are exact in binary, so widening a float to a double adds no rounding error and
  // the strict comparison is fair.
  EXPECT_DOUBLE_EQ(p["ratio"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(p["precise"].get<double>(), 0.125);
  EXPECT_EQ(p["empty"], "-") << "an empty string is sent as \"-\"";
  EXPECT_EQ(p["flag"], "True") << "a bool is sent as its text";
  EXPECT_EQ(p["off"], "False");
  EXPECT_EQ(events[1]["event"], "plain_event");
  // An event without parameters still carries an empty "params".
  EXPECT_TRUE(events[1]["params"].empty());
}

// Each impression gives two events: one named after the kind of ad, then the common
// "vy_ad_impression" with the kind as a parameter. Type 3 has its own event name but shares the
// "interstitial" type. Numbers outside 0 to 7, here 42 and -1, are logged like type 0 and not
// dropped.
TEST_F(AnalyticsTest, AdImpressionsLogTheKindsEventThenTheImpressionWithItsType) {
  struct Case {
    int type;
    const char* first;
    const char* typeName;
  };
  const Case cases[] = {
      {0, "vy_show_ad", "interstitial"},        {1, "vy_show_rwd_video", "rewardedVideo"},
      {2, "vy_show_vr_ad", "vrAd"},             {3, "vy_show_experience", "interstitial"},
      {4, "vy_show_inscene", "insceneAdcube"},  {5, "vy_show_tile", "nativeTile"},
      {6, "vy_show_corner_ad", "cornerAd"},     {7, "vy_show_billboard", "billboard"},
      {42, "vy_show_ad", "interstitial"},       {-1, "vy_show_ad", "interstitial"},
  };
  for (const Case& c : cases) analytics->TrackAdImpression("net", c.type, true, "cust");
  const auto events = Events();
  // Asserted before the loop indexes the list. Case i owns entries 2i and 2i + 1, so case 1, the
  // rewarded video, is checked at entries 2 and 3.
  ASSERT_EQ(events.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("type " + std::to_string(cases[i].type));
    EXPECT_EQ(events[2 * i]["event"], cases[i].first);
    EXPECT_EQ(events[2 * i + 1]["event"], "vy_ad_impression");
    EXPECT_EQ(events[2 * i + 1]["params"]["type"], cases[i].typeName);
  }
}

TEST_F(AnalyticsTest, RewardedImpressionWithoutCustomerCarriesSceneProviderAndPaid) {
  // The customer is left out, so its default has to travel through the same empty-string rule as
  // other text and come out as a dash in both events.
  analytics->TrackAdImpression("max", 1, true);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  const Json& first = events[0]["params"];
  EXPECT_EQ(events[0]["event"], "vy_show_rwd_video");
  EXPECT_EQ(first["provider"], "max");
  EXPECT_EQ(first["customer"], "-") << "no customer: the empty value, in the platform's form";
  EXPECT_EQ(first["scene"], "GameplayMode");
  EXPECT_EQ(first["scene_number"], 3);
  const Json& second = events[1]["params"];
  EXPECT_EQ(events[1]["event"], "vy_ad_impression");
  EXPECT_EQ(second["provider"], "max");
  EXPECT_EQ(second["type"], "rewardedVideo");
  EXPECT_EQ(second["paid"], "True");
  EXPECT_EQ(second["vrenabled"], "False") << "no VR system runs here";
  EXPECT_EQ(second["scene"], "GameplayMode");
  EXPECT_EQ(second["customer"], "-");
  // The order of the second event's parameters is the documented one.
  const std::string line = engine::testing::ReadFile(data.File("analytics.jsonl"));
  // The order is checked in the raw text because nlohmann::json sorts object keys when parsing, so
  // the parsed record no longer shows it. Searching from the second event's name onward skips the
  // parameters of the first, which use some of the same keys.
  const size_t at = line.find("vy_ad_impression");
  EXPECT_LT(line.find("\"provider\"", at), line.find("\"type\"", at));
  EXPECT_LT(line.find("\"paid\"", at), line.find("\"vrenabled\"", at));
  EXPECT_LT(line.find("\"scene\"", at), line.find("\"customer\"", at));
}

TEST_F(AnalyticsTest, RevenueRecordsLogTwoUnconvertedEventsInOrderEvenWhenNotReady) {
  Veyra::VyApi::firebaseReady() = false;
  AdUserLevelData data{"Odeeo", "Odeeo", "Audio", "AudioUnit", "USD", 0.0042};
  analytics->TrackAdValue(data);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "ad_impression");
  EXPECT_EQ(events[1]["event"], "ad_value");
  const std::string text = engine::testing::ReadFile(this->data.File("analytics.jsonl"));
  const std::string firstLine = text.substr(0, text.find('\n'));
  const std::string secondLine = text.substr(text.find('\n') + 1);
  EXPECT_NE(firstLine.find(R"("params":{"ad_platform":"Odeeo","ad_source":"Odeeo","ad_unit_name":"AudioUnit","ad_format":"Audio","currency":"USD","value":0.0042})"),
            std::string::npos)
      << firstLine;
  EXPECT_NE(secondLine.find(R"("params":{"ad_platform":"Odeeo","ad_source":"Odeeo","ad_unit_name":"AudioUnit","ad_format":"Audio","ad_type":"audio","currency":"USD","value":0.0042})"),
            std::string::npos)
      << secondLine;

  // A record missing its format, source or currency is not sent at all.
  for (AdUserLevelData missing : {AdUserLevelData{"p", "s", "", "u", "USD", 1}, AdUserLevelData{"p", "", "f", "u", "USD", 1},
                                  AdUserLevelData{"p", "s", "f", "u", "", 1}}) {
    analytics->TrackAdValue(missing);
  }
  EXPECT_EQ(Events().size(), 2u);
}

TEST_F(AnalyticsTest, NothingButRevenueIsSentWhileThePlatformIsNotReady) {
  Veyra::VyApi::firebaseReady() = false;
  analytics->TrackEvent("vy.dropped");
  analytics->TrackEvent("vy.dropped", {{"a", 1}});
  analytics->TrackUserProperty("vy_buildprofile", "x");
  analytics->TrackAdImpression("max", 0);
  analytics->TrackRating(5, "");
  EXPECT_TRUE(Records().empty()) << "dropped, not queued";
  EXPECT_EQ(analytics->GetRatingCount(), 1) << "the rating history is kept regardless";

  Veyra::VyApi::firebaseReady() = true;
  analytics->TrackEvent("vy.sent");
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u) << "nothing dropped earlier comes back later";
  EXPECT_EQ(events[0]["event"], "vy_sent");
}

// Property names go through the same conversion with lowering switched off: the blank goes, the
// hyphen becomes an underscore and the capitals stay. The property is logged once as its own
// record and then repeated under "user" in the event that follows.
TEST_F(AnalyticsTest, UserPropertiesKeepTheirCaseAndTravelWithLaterEvents) {
  analytics->TrackUserProperty("Build Profile-Name", "Desktop");
  analytics->TrackEvent("after");
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["user_property"], "BuildProfile_Name");
  EXPECT_EQ(records[0]["value"], "Desktop");
  EXPECT_EQ(records[1]["user"]["BuildProfile_Name"], "Desktop");
}

TEST_F(AnalyticsTest, RatingsAreLoggedAndKeptAsARunningAverage) {
  // Before the first rating, -1 means "none yet", and the average is 0 instead of a division by a
  // zero count.
  EXPECT_EQ(analytics->GetLastRating(), -1);
  EXPECT_EQ(analytics->GetRatingCount(), 0);
  EXPECT_FLOAT_EQ(analytics->GetAverageRating(), 0.0f);
  // An empty topic is logged as "default", so ratings given without a topic can still be grouped.
  analytics->TrackRating(5, "");
  analytics->TrackRating(3, "level");
  analytics->TrackRating(4, "level");
  EXPECT_EQ(analytics->GetRatingCount(), 3);
  EXPECT_EQ(analytics->GetLastRating(), 4);
  // The ratings 5, 3 and 4 add up to 12 over a count of 3, which gives 4.
  EXPECT_FLOAT_EQ(analytics->GetAverageRating(), 4.0f);
  EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges()) << "the history is saved";

  const auto events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"], "vy_rating");
  EXPECT_EQ(events[0]["params"]["rating"], 5);
  EXPECT_EQ(events[0]["params"]["topic"], "default");
  EXPECT_EQ(events[1]["params"]["topic"], "level");
  EXPECT_EQ(events[0]["params"]["scene"], "GameplayMode");
  EXPECT_EQ(events[0]["params"]["scene_number"], 3);

  // The history is in the preferences file: a new process reads it back.
  engine::PlayerPrefs::Reset();
  engine::PlayerPrefs::UseFile(data.File("prefs.json"));
  // The component is the same one as before the reset, so the numbers have to come from the
  // reloaded preferences and not from a copy it holds.
  EXPECT_EQ(analytics->GetRatingCount(), 3);
  EXPECT_EQ(analytics->GetLastRating(), 4);
}

TEST_F(AnalyticsTest, SystemInitCopiesGameAnalyticsAndHandsOverUserIdAndPackagedCollector) {
  UseSettings(veyra_test::SettingsJson(R"("gameAnalytics": true)"));
  engine::GameObject* sett = engine::GameObject::Create("[settings]");
  auto* settings = sett->AddComponent<Veyra::Settings>();
  settings->LoadSettings([] {});
  Veyra::VyApi::_userID() = "1700000000x1234x56";
  Veyra::Settings::defaultSettings()["vy_analytics_collector"] = "http://127.0.0.1:9/collect";
  analytics->SendMessage("SystemInit", engine::MessageArg(static_cast<engine::Object*>(sett)));
  EXPECT_TRUE(analytics->gaEnabled);
  auto& platform = sdk::analytics::AnalyticsPlatform::Default();
  EXPECT_EQ(platform.UserId(), "1700000000x1234x56");
  EXPECT_EQ(platform.CollectorUrl(), "http://127.0.0.1:9/collect");

  // A remote layer naming a collector is not followed.
  sdk::analytics::AnalyticsPlatform::ResetDefault();
  Veyra::Settings::defaultSettings().erase("vy_analytics_collector");
  Veyra::Settings::onlineSettings()["vy_analytics_collector"] = "http://elsewhere.example/collect";
  analytics->SendMessage("SystemInit", engine::MessageArg(static_cast<engine::Object*>(sett)));
  EXPECT_EQ(sdk::analytics::AnalyticsPlatform::Default().CollectorUrl(), "");
}

// Has no set-up of its own: nothing is pretended here, and each test runs the whole start through
// StartRoot.
class AnalyticsStartTest : public veyra_test::ServicesTest {};

// A real start: the dependency check on its worker thread, the root creating "[analytics]",
// the build-profile user property, and scene components reporting through VyApi.
TEST_F(AnalyticsStartTest, ARealStartRecordsImpressionsAndRevenueWithConvertedNames) {
  StartRoot();
  ASSERT_TRUE(Veyra::VyApi::firebaseReady().load());
  Analytics* analytics = Veyra::VyApi::Analytics();
  ASSERT_NE(analytics, nullptr);
  EXPECT_EQ(analytics->gameObject()->name, "[analytics]");

  engine::GameObject* tracker = engine::GameObject::Create("Tracker");
  tracker->SetActive(false);
  auto* easy = tracker->AddComponent<Veyra::EasyTrackEvent>();
  easy->actionAtStart = Veyra::EasyTrackEvent::EventAction::TrackEvent;
  easy->eventName = "menu.Open-Levels";
  tracker->SetActive(true);
  engine->Step();
  tracker->SendMessage("TrackEvent", std::string("button.Click"));

  analytics->TrackAdImpression("max", Analytics::AD_INTERSTITIAL, true);
  analytics->TrackAdValue({"MAX", "AppLovin", "Interstitial", "unit-1", "USD", 0.012});

  std::vector<std::string> names;
  for (const auto& e : Events()) names.push_back(e["event"]);
  const std::vector<std::string> expected{"menu_open_levels", "button_click", "vy_show_ad", "vy_ad_impression",
                                          "ad_impression", "ad_value"};
  EXPECT_EQ(names, expected);
  const auto records = Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front()["user_property"], "vy_buildprofile");
  EXPECT_EQ(records.front()["value"], "test");
  EXPECT_EQ(Events().back()["user_id"], Veyra::VyApi::GetGeneratedUserId());
  EXPECT_EQ(Events().back()["user"]["vy_buildprofile"], "test");
}

TEST_F(AnalyticsStartTest, AFailedDependencyCheckKeepsEveryEventOut) {
  sdk::analytics::AnalyticsPlatform::Default().SetDependencyOutcome(sdk::analytics::DependencyStatus::UnavailableMissing);
  StartRoot();
  EXPECT_FALSE(Veyra::VyApi::firebaseReady().load());
  EXPECT_TRUE(LogHas("Could not resolve all Firebase dependencies: UnavailableMissing"));
  Veyra::VyApi::Analytics()->TrackEvent("vy.any");
  Veyra::VyApi::Analytics()->TrackAdImpression("max", 0);
  EXPECT_TRUE(Records().empty());
}

}  // namespace
