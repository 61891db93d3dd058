// The consent manager: the geography decides who qualifies and which start event is raised;
// the consent flow opens and closes through the ad SDK; partial and full consent over the
// configured topics; the dormant consent-required path; scene data.
#include "framework/privacy/privacy_consent_manager.h"

#include "framework/privacy/privacy_consent_ui_impl.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_builder.h"
#include "tests/framework/privacy/privacy_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using sdk::ads::ConsentFlowUserGeography;
using VY::Privacy::API::ConsentTopic;
using VY::Privacy::API::vyPrivacy;
using VY::Privacy::Behaviours::PrivacyConsentManager;
using VY::Privacy::Behaviours::Internal::PrivacyConsentUIImpl;

// Receives the manager's scene events.
class EventRecorder : public engine::Behaviour {
 public:
  // Registers the recorder with the component system so that AddComponent can create it on the
  // manager's own object.
  ENGINE_COMPONENT(EventRecorder)
  std::vector<std::string> events;
  void Qualified() { events.push_back("qualified"); }
  void NotQualified() { events.push_back("not-qualified"); }
  void Required() { events.push_back("required"); }
  // The manager's scene events name their target method as a string, so a call added as
  // "Qualified" reaches the recorder through this table. A handler that is renamed has to change
  // here and in MakeManager together.
  void DeclareMessages(engine::MessageTable& table) override {
    table.On("Qualified", &EventRecorder::Qualified);
    table.On("NotQualified", &EventRecorder::NotQualified);
    table.On("Required", &EventRecorder::Required);
  }
};

class PrivacyConsentManagerTest : public PrivacyTest {
 protected:
  /// A manager wired to a recorder; Start runs on the next frame.
  PrivacyConsentManager* MakeManager(const std::vector<ConsentTopic>& topics = {}) {
    engine::GameObject* go = engine::GameObject::Create("Privacy");
    recorder = go->AddComponent<EventRecorder>();
    auto* pm = go->AddComponent<PrivacyConsentManager>();
    pm->consentTopics = topics;
    pm->OnUserQualified.AddCall(go, "Qualified");
    pm->OnUserNotQualified.AddCall(go, "NotQualified");
    pm->OnConsentRequired.AddCall(go, "Required");
    return pm;
  }
  veyra_test::SceneRef<EventRecorder> recorder{"recorder"};
};

// Qualification needs both a started SDK and the Gdpr answer. Unknown counts as not qualified, and
// so does an SDK that has not started, so doubt ends in "not-qualified" rather than in no event.
TEST_F(PrivacyConsentManagerTest, OnlyUsersTheAdSdkPlacesInTheGdprRegionQualify) {
  struct Case {
    const char* name;
    bool sdkStarted;
    ConsentFlowUserGeography geography;
    bool qualified;
  };
  const std::vector<Case> cases = {
      {"gdpr", true, ConsentFlowUserGeography::Gdpr, true},
      {"other", true, ConsentFlowUserGeography::Other, false},
      {"unknown", true, ConsentFlowUserGeography::Unknown, false},
      {"sdk not started yet", false, ConsentFlowUserGeography::Gdpr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old engine is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one was still alive.
    engine.reset();
    engine = std::make_unique<engine::Engine>();  // a fresh SDK per case
    sdk::ads::MediationSdk::Reset();
    // The last case skips this, so its Gdpr value never reaches the SDK and the manager has no
    // geography to go by.
    if (c.sdkStarted) StartAdSdk(c.geography);
    PrivacyConsentManager* pm = MakeManager();
    engine->Step();
    EXPECT_EQ(pm->IsUserQualifiedForConsent(), c.qualified);
    // Comparing the whole list also proves that exactly one start event was raised, not merely
    // that the expected one is among them.
    EXPECT_EQ(recorder->events, std::vector<std::string>{c.qualified ? "qualified" : "not-qualified"});
  }
}

TEST_F(PrivacyConsentManagerTest, StartFindsTheDialogAmongItsDescendantsEvenWhenHidden) {
  PrivacyConsentManager* pm = MakeManager();
  engine::GameObject* holder = engine::GameObject::Create("Holder", pm->gameObject());
  engine::GameObject* dialogObject = engine::GameObject::Create("Dialog", holder);
  auto* dialog = dialogObject->AddComponent<PrivacyConsentUIImpl>();
  // Hidden before the first Step, so the manager's search runs while the dialog, two levels down,
  // is already inactive. A search limited to active objects or direct children would miss it, and
  // the two would not be linked to each other.
  holder->SetActive(false);
  engine->Step();
  EXPECT_EQ(pm->_impl, dialog);
  EXPECT_EQ(dialog->_pm, pm);
}

// The flow is set to last 0.5 s: it is still open after 0.25 s and closes later without a further
// call from the test. An error closes it just as a normal end does and differs here only by the
// warning in the log.
TEST_F(PrivacyConsentManagerTest, TheConsentFlowShowsUntilTheAdSdkReportsItsEnd) {
  struct Case {
    const char* name;
    bool fails;
  };
  for (const Case& c : {Case{"completes", false}, Case{"ends with an error", true}}) {
    SCOPED_TRACE(c.name);
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    sdk::ads::MediationSdk::Reset();
    // Drops the previous case's log lines, since a warning left over from one case would be
    // counted in the next.
    engine::Log::ClearCapture();
    StartAdSdk(ConsentFlowUserGeography::Gdpr, 0.5, c.fails);
    PrivacyConsentManager* pm = MakeManager();
    engine->Step();
    EXPECT_FALSE(pm->IsShowingUI());
    pm->ShowUI(true);
    EXPECT_TRUE(pm->IsShowingUI());
    EXPECT_TRUE(sdk::ads::MediationSdk::IsCmpShowing());
    engine->RunFor(0.25);
    EXPECT_TRUE(pm->IsShowingUI());
    // The wait has an upper bound, so a flow whose end is never reported fails the test instead of
    // hanging it.
    EXPECT_TRUE(engine->RunUntil([pm] { return !pm->IsShowingUI(); }, 120));
    EXPECT_EQ(engine::Log::CapturedContains("consent flow ended with error", engine::LogLevel::Warning), c.fails);
  }
}

// StartAdSdk is not called here. No Step lies between ShowUI and the check, so the flow must fail
// within the call itself; otherwise the manager would go on reporting an open dialog.
TEST_F(PrivacyConsentManagerTest, TheFlowRequestedBeforeTheAdSdkStartedEndsAtOnce) {
  PrivacyConsentManager* pm = MakeManager();
  engine->Step();
  pm->ShowUI(false);
  EXPECT_FALSE(pm->IsShowingUI());
  EXPECT_TRUE(engine::Log::CapturedContains("consent flow ended with error", engine::LogLevel::Warning));
}

TEST_F(PrivacyConsentManagerTest, AManagerDestroyedWhileTheFlowIsOpenIsLeftAlone) {
  StartAdSdk(ConsentFlowUserGeography::Gdpr, 0.5);
  PrivacyConsentManager* pm = MakeManager();
  engine->Step();
  pm->ShowUI(false);
  // From here on pm must not be dereferenced, which is why the final check asks the SDK and not
  // the manager. Running 1.0 s against a 0.5 s flow makes sure the completion arrives after the
  // destruction.
  engine::Object::Destroy(pm->gameObject());
  engine->RunFor(1.0);  // the flow's completion arrives after the manager is gone
  EXPECT_FALSE(sdk::ads::MediationSdk::IsCmpShowing());
}

// Partial consent means that no required topic lacks a grant; full consent means that no
// configured topic does. With {ads} alone and ads refused, nothing is required, so partial holds
// while full fails. An empty list satisfies both.
TEST_F(PrivacyConsentManagerTest, PartialAndFullConsentFollowTheRequiredFlagsAndTheStore) {
  const ConsentTopic basic = Topic("basic", true);
  const ConsentTopic ads = Topic("personalads");
  struct Case {
    const char* name;
    std::vector<ConsentTopic> topics;
    int basic;  // -1: not stored
    int ads;
    bool partial;
    bool full;
  };
  const std::vector<Case> cases = {
      {"no topics", {}, -1, -1, true, true},
      {"nothing decided", {basic, ads}, -1, -1, false, false},
      {"required granted, optional refused", {basic, ads}, 1, 0, true, false},
      {"required refused, optional granted", {basic, ads}, 0, 1, false, false},
      {"everything granted", {basic, ads}, 1, 1, true, true},
      {"no required topic, nothing granted", {ads}, -1, 0, true, false},
  };
  // One manager serves all the cases, so both answers have to come from the current topic list and
  // the store at the time of the call.
  PrivacyConsentManager* pm = MakeManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's decisions; without this a -1 would not mean "not stored".
    engine::PlayerPrefs::DeleteAll();
    if (c.basic >= 0) vyPrivacy::SetConsent("basic", c.basic == 1);
    if (c.ads >= 0) vyPrivacy::SetConsent("personalads", c.ads == 1);
    pm->consentTopics = c.topics;
    EXPECT_EQ(pm->IsPartialConsentGiven(), c.partial);
    EXPECT_EQ(pm->IsFullConsentGiven(), c.full);
    // An undecided topic (-1) and a refused one (0) both answer false here.
    EXPECT_EQ(pm->IsConsentGiven("basic"), c.basic == 1);
  }
}

// "basic" starts out refused, so the call has to overwrite a decision and not just fill in missing
// ones. The order is that of the configured list; the required topic does not move to the front.
TEST_F(PrivacyConsentManagerTest, ConfirmFullConsentGrantsEveryTopicInOrder) {
  PrivacyConsentManager* pm = MakeManager({Topic("personalads"), Topic("basic", true)});
  vyPrivacy::SetConsent("basic", false);
  // Drops the report of the refusal above, leaving just what ConfirmFullConsent causes.
  changes.clear();
  pm->ConfirmFullConsent();
  EXPECT_EQ(changes, (std::vector<std::string>{"personalads", "basic"}));
  EXPECT_TRUE(vyPrivacy::CheckConsent("basic"));
  EXPECT_TRUE(vyPrivacy::CheckConsent("personalads"));
  EXPECT_TRUE(pm->IsFullConsentGiven());
}

TEST_F(PrivacyConsentManagerTest, ConsentRequiredStaysDormantUnlessSomethingSetsIt) {
  // With a flow of 5.0 s, one opened at start would still be showing after a single Step, so the
  // false below means that none was opened.
  StartAdSdk(ConsentFlowUserGeography::Gdpr, 5.0);
  PrivacyConsentManager* quiet = MakeManager();
  engine->Step();
  EXPECT_FALSE(quiet->IsConsentRequired());
  EXPECT_FALSE(quiet->IsShowingUI());
  EXPECT_EQ(recorder->events, std::vector<std::string>{"qualified"});
  EXPECT_TRUE(PrivacyConsentManager::IsCmp());
}

TEST_F(PrivacyConsentManagerTest, WhenConsentIsRequiredTheFlowOpensAtStartAndBackQuits) {
  StartAdSdk(ConsentFlowUserGeography::Gdpr, 5.0);
  PrivacyConsentManager::_cmpNeedsConsent() = true;

  PrivacyConsentManager* manual = MakeManager();
  manual->autoShowIfRequired = false;
  engine->Step();
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"qualified", "required"}));
  EXPECT_FALSE(manual->IsShowingUI());

  PrivacyConsentManager* pm = MakeManager();
  engine->Step();
  EXPECT_TRUE(pm->IsShowingUI());

  engine::Input input;
  engine::Input::SetCurrent(&input);
  engine->Step();
  EXPECT_FALSE(engine->QuitRequested());
  input.FeedKey(engine::KeyCode::Escape, true);
  input.BeginFrame(1.0 / 60);
  engine->Step();
  engine::Input::SetCurrent(nullptr);
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(PrivacyConsentManagerTest, SceneDataConfiguresTheManager) {
  const char* scene = R"({ "name": "Menu", "objects": [ { "id": "privacy", "name": "Privacy", "components": [
      { "type": "PrivacyConsentManager", "autoShowIfRequired": false, "autoHandleEscape": false,
        "fontSize": 28, "font": "DejaVuSans", "background": "ui/privacy-bg.png", "logo": "ui/logo.png",
        "textQuickConsent": "We care", "textQuickWithdraw": "Withdraw in the options", "textDetailedContactUs": "Questions?",
        "textAgree": "I agree", "textOK": "OK", "privacyURL": "https://example.com/privacy",
        "consentTopics": [ { "topicId": "basic", "required": true, "title": "Basic", "description": "Needed to run" },
                           { "topicId": "personalads", "title": "Ads", "description": "Ads for you" } ] } ] } ] })";
  engine::SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(scene, "Menu.scene.json"));
  builder.BuildSome(engine->ActiveScene(), 100);
  builder.Activate();
  // The streamed message is evaluated just when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(builder.Errors().empty()) << builder.Errors().front();
  // An assertion and not an expectation, because the next line indexes the first root.
  ASSERT_EQ(builder.Roots().size(), 1u);
  auto* pm = builder.Roots()[0]->GetComponent<PrivacyConsentManager>();
  ASSERT_NE(pm, nullptr);
  EXPECT_FALSE(pm->autoShowIfRequired);
  EXPECT_FALSE(pm->autoHandleEscape);
  EXPECT_EQ(pm->fontSize, 28);
  EXPECT_EQ(pm->privacyURL, "https://example.com/privacy");
  ASSERT_EQ(pm->consentTopics.size(), 2u);
  EXPECT_EQ(pm->consentTopics[0].topicId, "basic");
  EXPECT_TRUE(pm->consentTopics[0].required);
  EXPECT_EQ(pm->consentTopics[1].description, "Ads for you");
  // The scene text leaves "required" out for this topic, so a missing key has to read as optional.
  EXPECT_FALSE(pm->consentTopics[1].required);
}

}  // namespace
}  // namespace veyra_test
