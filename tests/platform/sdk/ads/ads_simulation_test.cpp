/*
 * Checks how the ad simulation settings are read from JSON, first as text, then from files, then
 * through MediationSdk. The cases share one rule: a refused input returns false, gives an error
 * naming the cause, and leaves the previous settings as they were. To prove the last part, tests
 * put a marker country code into the settings beforehand and look for it afterwards. The final
 * test uses the SDK's global state, so it resets that state at both ends.
 */
#include "platform/sdk/ads/ads_simulation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/paths.h"
#include "platform/engine/core/log.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace sdk::ads;

// Network A sets its fields explicitly while B gives just a name, so one parse shows both reading
// and defaulting. A range may be written as a pair or as a single number: loadLatency [0.1, 0.9]
// becomes min 0.1 and max 0.9, while revenue 0.5 becomes 0.5 for both ends.
TEST(AdsSimulation, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
  const char* text = R"({
    "initLatency": 1.5, "consentFlowUserGeography": "gdpr", "countryCode": "FR",
    "consentFlowTime": 4, "consentFlowFails": true,
    "networks": [
      { "name": "A", "formats": ["rewarded"], "fillRate": 0.25, "loadLatency": [0.1, 0.9],
        "revenue": 0.5, "displayTime": 12, "displayFailRate": 0.1, "clickRate": 0.2,
        "reward": { "label": "gems", "amount": 3 } },
      { "name": "B" } ] })";
  AdsSimulation s;
  std::string error;
  ASSERT_TRUE(ParseAdsSimulation(text, s, error)) << error;
  EXPECT_DOUBLE_EQ(s.initLatency, 1.5);
  EXPECT_EQ(s.consentFlowUserGeography, ConsentFlowUserGeography::Gdpr);
  EXPECT_EQ(s.countryCode, "FR");
  EXPECT_DOUBLE_EQ(s.consentFlowTime, 4);
  EXPECT_TRUE(s.consentFlowFails);
  ASSERT_EQ(s.networks.size(), 2u);
  const SimNetwork& a = s.networks[0];
  // Listing formats replaces the default set instead of adding to it: A names rewarded alone and
  // so loses interstitial, whereas B lists none and keeps both.
  EXPECT_FALSE(a.interstitial);
  EXPECT_TRUE(a.rewarded);
  EXPECT_DOUBLE_EQ(a.fillRate, 0.25);
  EXPECT_DOUBLE_EQ(a.loadLatency.min, 0.1);
  EXPECT_DOUBLE_EQ(a.loadLatency.max, 0.9);
  EXPECT_DOUBLE_EQ(a.revenue.min, 0.5);
  EXPECT_DOUBLE_EQ(a.revenue.max, 0.5);
  EXPECT_DOUBLE_EQ(a.displayTime, 12);
  EXPECT_DOUBLE_EQ(a.displayFailRate, 0.1);
  EXPECT_DOUBLE_EQ(a.clickRate, 0.2);
  EXPECT_EQ(a.rewardLabel, "gems");
  EXPECT_EQ(a.rewardAmount, 3);
  const SimNetwork& b = s.networks[1];
  // Comparing with a default-constructed network keeps the test valid when the default numbers are
  // changed.
  SimNetwork defaults;
  EXPECT_TRUE(b.interstitial && b.rewarded);
  EXPECT_DOUBLE_EQ(b.fillRate, defaults.fillRate);
  EXPECT_DOUBLE_EQ(b.displayTime, defaults.displayTime);
}

// The name becomes the suffix of the generated test, so it must be unique and made of characters
// that are valid in a test name. errorPart is matched as a substring, which leaves the rest of the
// wording free to change.
struct BadCase {
  const char* name;
  const char* json;
  const char* errorPart;
};

class AdsSimulationErrors : public ::testing::TestWithParam<BadCase> {};

// The marker set before the call must survive it, which shows that a failed parse does not write
// partial results into the caller's object.
TEST_P(AdsSimulationErrors, NameTheKeyAndLeaveTheSimulationAlone) {
  AdsSimulation s;
  s.countryCode = "kept";
  std::string error;
  EXPECT_FALSE(ParseAdsSimulation(GetParam().json, s, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_EQ(s.countryCode, "kept");
}

// Errors inside networks are expected to give the full path with its index, such as
// networks[0].formats[0], so that a user can find the entry in a long file. Syntax and number
// overflow errors are recognised by the parser's message instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsSimulationErrors,
    ::testing::Values(BadCase{"NotJson", "{ nope", "syntax error"},
                      BadCase{"NumberOutOfRange", R"({"initLatency": 1e400})", "number overflow parsing '1e400'"},
                      BadCase{"BinaryBytes", "{\"countryCode\": \x01\xff}", "invalid literal"},
                      BadCase{"NotAnObject", "[1]", "an object is expected"},
                      BadCase{"UnknownKey", R"({"fillrate": 1})", "fillrate: unknown key"},
                      BadCase{"FillAboveOne", R"({"networks":[{"name":"A","fillRate":2}]})", "networks[0].fillRate"},
                      BadCase{"ReversedRange", R"({"networks":[{"name":"A","loadLatency":[2,1]}]})", "networks[0].loadLatency"},
                      BadCase{"NegativeRevenue", R"({"networks":[{"name":"A","revenue":-1}]})", "networks[0].revenue"},
                      BadCase{"UnnamedNetwork", R"({"networks":[{"fillRate":1}]})", "networks[0].name"},
                      BadCase{"UnknownFormat", R"({"networks":[{"name":"A","formats":["banner"]}]})", "networks[0].formats[0]"},
                      BadCase{"BadGeography", R"({"consentFlowUserGeography":"eu"})", "consentFlowUserGeography"},
                      BadCase{"FractionalReward", R"({"networks":[{"name":"A","reward":{"amount":1.5}}]})", "reward.amount"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsSimulation, SpecialFilesDeepNestingAndLongTextAreRefusedWithTheirCause) {
  engine::testing::TempFolder folder;
  engine::testing::SpecialFiles special(folder.Path());
  // If the special files could not be created, the loop below would prove nothing, so the test
  // stops here.
  ASSERT_TRUE(special.Made());
  std::string deep = R"({"networks": )";
  // Each round opens an array and an object, giving about 40,000 levels against a limit of 128.
  // Nothing is ever closed, yet the expected error is the depth and not the missing brackets.
  for (int i = 0; i < 20000; ++i) deep += R"([{"name": )";
  engine::testing::WriteFile(folder.File("deep.json"), deep);
  // A key of 1 << 20, or 1,048,576, characters: the error has to quote it, yet must stay under 300
  // characters, so it has to be cut.
  const std::string longKey(1 << 20, 'k');
  // The file holds the JSON escape for the ESC character, which parsing turns into a real control
  // byte. The error must show it as the visible text \x1b, or printing the message would send a
  // control sequence to the terminal.
  engine::testing::WriteFile(folder.File("long.json"), "{\"\\u001b[2J" + longKey + "\": 1}");
  std::vector<engine::testing::SpecialFile> cases = special.All();
  cases.push_back({folder.File("deep.json"), "deep.json: nested deeper than 128 levels"});
  cases.push_back({folder.File("long.json"), "long.json: \\x1b[2Jkkkkkkkkkk"});
  for (const auto& c : cases) {
    AdsSimulation s;
    s.countryCode = "kept";
    std::string error;
    EXPECT_FALSE(LoadAdsSimulationFile(c.path, s, error)) << c.path;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 300u);
    // Accepts printable ASCII, 0x20 to 0x7e. The loop variable is unsigned because bytes from 0x80
    // up could be negative as plain char and would then be compared wrongly.
    for (unsigned char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte in: " << error.substr(0, 300);
    EXPECT_EQ(s.countryCode, "kept");
  }
}

TEST(AdsSimulation, ThePackagedFileIsValid) {
  AdsSimulation s;
  std::string error;
  ASSERT_TRUE(LoadAdsSimulationFile(DefaultAdsSimulationPath(), s, error)) << error;
  EXPECT_FALSE(s.networks.empty());
}

// Chooses NL, tries a malformed and a missing file, and expects NL to remain; a valid file must
// then still replace it with SE. Without that last step, a loader that refused everything would
// pass.
TEST(AdsSimulation, AFileThatCannotBeUsedChangesNothing) {
  engine::testing::TempFolder folder;
  engine::testing::WriteFile(folder.File("bad.json"), R"({"networks": 3})");
  MediationSdk::Reset();
  AdsSimulation chosen;
  chosen.countryCode = "NL";
  MediationSdk::UseSimulation(chosen);
  engine::Log::BeginCapture();
  EXPECT_FALSE(MediationSdk::UseSimulationFile(folder.File("bad.json")));
  EXPECT_FALSE(MediationSdk::UseSimulationFile(folder.File("missing.json")));
  EXPECT_TRUE(engine::Log::CapturedContains("bad.json: networks", engine::LogLevel::Error));
  EXPECT_TRUE(engine::Log::CapturedContains("missing.json' does not exist", engine::LogLevel::Error));
  engine::Log::EndCapture();
  EXPECT_EQ(MediationSdk::Simulation().countryCode, "NL");

  engine::testing::WriteFile(folder.File("good.json"), R"({"countryCode": "SE"})");
  EXPECT_TRUE(MediationSdk::UseSimulationFile(folder.File("good.json")));
  EXPECT_EQ(MediationSdk::Simulation().countryCode, "SE");
  MediationSdk::Reset();
}

}  // namespace
