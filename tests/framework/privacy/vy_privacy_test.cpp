// The consent store: decisions per topic under their keys, saved at once; the TCF string
// settling every topic; the change events; whether users are asked at all.
#include "framework/privacy/vy_privacy.h"

#include "framework/privacy/consent_topic.h"
#include "tests/framework/privacy/privacy_test_env.h"

namespace veyra_test {
namespace {

using VY::Privacy::API::ConsentTopic;
using VY::Privacy::API::vyPrivacy;

using VyPrivacyTest = PrivacyTest;

// Two questions are kept apart throughout these tests: whether a topic has been decided, and
// whether it has been granted. A missing entry is undecided and also reads as not granted.
TEST_F(VyPrivacyTest, FreshInstallHasNoDecisionForAnyTopic) {
  for (const char* topic : {vyPrivacy::TOPIC_BASIC, vyPrivacy::TOPIC_PERSONALADS}) {
    SCOPED_TRACE(topic);
    EXPECT_TRUE(vyPrivacy::IsConsentEmpty(topic));
    EXPECT_FALSE(vyPrivacy::CheckConsent(topic));
  }
  EXPECT_EQ(vyPrivacy::GetTcfData(), "");
}

TEST_F(VyPrivacyTest, EachTopicIsStoredUnderItsOwnKeyAndSavedAtOnce) {
  // A refusal is written as 0 and not left out, since a missing key would mean that the user was
  // never asked.
  vyPrivacy::SetConsent("basic", false);
  vyPrivacy::SetConsent("personalads", true);
  EXPECT_EQ(vyPrivacy::ConsentKey("basic"), "vy.consent.basic");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("vy.consent.basic", -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("vy.consent.personalads", -1), 1);
  // No save is called here, so SetConsent must write the file itself; a crash right afterwards
  // would not lose the decision.
  EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());

  // A new process reads the decisions back from the file.
  engine::PlayerPrefs::Reset();
  engine::PlayerPrefs::UseFile(data.File("prefs.json"));
  EXPECT_FALSE(vyPrivacy::IsConsentEmpty("basic"));
  EXPECT_FALSE(vyPrivacy::CheckConsent("basic"));
  EXPECT_FALSE(vyPrivacy::IsConsentEmpty("personalads"));
  EXPECT_TRUE(vyPrivacy::CheckConsent("personalads"));
}

// What the start-up reads to decide whether consent is settled: a stored "basic" decision
// or a TCF string settles it; anything else leaves it open.
TEST_F(VyPrivacyTest, StoredStatesAnswerAsTheStartUpExpects) {
  // Just a stored 1 grants. The value 2 counts as decided but not granted, so an unexpected number
  // falls on the side of refusal. A TCF string alone makes both topics decided and grants neither.
  struct Case {
    const char* name;
    int basic;            // -1: not stored
    int personalads;      // -1: not stored
    const char* tcf;
    bool basicEmpty;
    bool basicGranted;
    bool personaladsEmpty;
  };
  const std::vector<Case> cases = {
      {"fresh", -1, -1, "", true, false, true},
      {"basic refused", 0, -1, "", false, false, true},
      {"basic granted", 1, -1, "", false, true, true},
      {"only personalads", -1, 1, "", true, false, false},
      {"tcf only", -1, -1, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA", false, false, false},
      {"tcf and basic granted", 1, -1, "CPXxRfAPXxRf", false, true, false},
      {"unexpected stored value", 2, -1, "", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::DeleteAll();
    // Written straight to the preferences and not through SetConsent, because SetConsent takes a
    // bool and could not produce the 2 in the last case.
    if (c.basic >= 0) engine::PlayerPrefs::SetInt("vy.consent.basic", c.basic);
    if (c.personalads >= 0) engine::PlayerPrefs::SetInt("vy.consent.personalads", c.personalads);
    // Tests the first character, so an empty string leaves the key absent instead of storing an
    // empty value.
    if (*c.tcf) engine::PlayerPrefs::SetString("vy.consent.data", c.tcf);
    EXPECT_EQ(vyPrivacy::IsConsentEmpty("basic"), c.basicEmpty);
    EXPECT_EQ(vyPrivacy::CheckConsent("basic"), c.basicGranted);
    EXPECT_EQ(vyPrivacy::IsConsentEmpty("personalads"), c.personaladsEmpty);
    EXPECT_EQ(vyPrivacy::GetTcfData(), c.tcf);
  }
}

TEST_F(VyPrivacyTest, ATcfStringSettlesEveryTopicWithoutGrantingAny) {
  vyPrivacy::SetTcfData("CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
  EXPECT_EQ(engine::PlayerPrefs::GetString("vy.consent.data"), "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
  EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
  // "anything" is not a configured topic; the TCF string settles it all the same, because the
  // answer does not depend on a list of known names.
  for (const char* topic : {"basic", "personalads", "anything"}) {
    SCOPED_TRACE(topic);
    EXPECT_FALSE(vyPrivacy::IsConsentEmpty(topic));
    EXPECT_FALSE(vyPrivacy::CheckConsent(topic));
  }
  // Clearing the string opens the topics again.
  vyPrivacy::SetTcfData("");
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("basic"));
}

// Seven calls give six reports. The second "AAA" is the silent one, since the string did not
// change; "BBB" and the final clearing each report "tcf".
TEST_F(VyPrivacyTest, EveryChangeIsReportedOnceAndAnEqualTcfStringNotAtAll) {
  vyPrivacy::SetConsent("basic", true);
  vyPrivacy::SetConsent("basic", true);  // a decision is reported even when it repeats
  vyPrivacy::SetTcfData("AAA");
  vyPrivacy::SetTcfData("AAA");
  vyPrivacy::SetTcfData("BBB");
  vyPrivacy::SetConsent("personalads", false);
  vyPrivacy::SetTcfData("");
  EXPECT_EQ(changes, (std::vector<std::string>{"basic", "basic", "tcf", "tcf", "personalads", "tcf"}));
}

// Topic keys are "vy.consent." plus the id, so a topic called "data" would land on
// "vy.consent.data", where the TCF string is kept. The store refuses the name with an error,
// without writing or reporting anything.
TEST_F(VyPrivacyTest, TheTopicDataCannotOverwriteTheTcfString) {
  vyPrivacy::SetTcfData("CPXxRfAPXxRf");
  changes.clear();
  vyPrivacy::SetConsent("data", true);
  EXPECT_EQ(vyPrivacy::GetTcfData(), "CPXxRfAPXxRf");
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(engine::Log::CapturedContains("reserved for the TCF string", engine::LogLevel::Error));
}

// IsSet tells whether the topic is granted, not whether it was decided. After OnConsent(false) it
// is false although the store holds a decision, so it cannot be used to find out whether to ask.
TEST_F(VyPrivacyTest, ConsentTopicGoesThroughTheStore) {
  ConsentTopic topic = Topic("personalads", false, "Personal ads");
  EXPECT_FALSE(topic.IsSet());
  topic.OnConsent(true);
  EXPECT_TRUE(topic.IsSet());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("vy.consent.personalads", -1), 1);
  topic.OnConsent(false);
  EXPECT_FALSE(topic.IsSet());
  EXPECT_FALSE(vyPrivacy::IsConsentEmpty("personalads"));
  EXPECT_EQ(changes, (std::vector<std::string>{"personalads", "personalads"}));
}

// "vy_privacy_consent" comes through the framework's settings (here the online settings layer).
TEST_F(VyPrivacyTest, UsersAreAskedUnlessTheVariableSaysFalseInAnyCase) {
  UseSettings(SettingsJson());
  MakeRoot();
  struct Case {
    const char* value;  // nullptr: not set
    bool qualified;
  };
  const std::vector<Case> cases = {
      {nullptr, true}, {"true", true}, {"false", false}, {"FALSE", false}, {"False", false},
      {"", true},      {"no", true},   {"0", true},      {" false", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    Veyra::Settings::onlineSettings().erase(vyPrivacy::QUALIFIED_VARIABLE);
    if (c.value) Veyra::Settings::onlineSettings()[vyPrivacy::QUALIFIED_VARIABLE] = c.value;
    EXPECT_EQ(vyPrivacy::IsUserQualifiedForConsent(), c.qualified);
  }
}

}  // namespace
}  // namespace veyra_test
