// Play: the remembered action behind a sign-in, name resolution, the empty and the social
// providers, and EasyPlayService's scene branching.
#include "framework/core/play.h"

#include "framework/core/easy_play_service.h"
#include "framework/core/empty_play_service_provider.h"
#include "framework/core/play_service_events.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/framework/services/services_fixture.h"

namespace {

using Veyra::AfterSignIn;
using Veyra::Play;

// A provider that records what it was asked and answers sign-ins as told.
class SpyProvider final : public Veyra::PlayServiceEvents {
 public:
  // Public so that a test can start out signed in without a SignIn call appearing in the record.
  bool signedIn = false;
  bool signInSucceeds = true;
  std::vector<std::string> calls;

  void Initialize(Play* p) override { calls.push_back(p ? "Initialize" : "Initialize(null)"); }
  void SignIn() override {
    // Answers inside the call, so a test needs no frames. The state is set before the event is
    // raised: Play runs its remembered action from that event, and IsSignedIn must already be true
    // by then.
    calls.push_back("SignIn");
    signedIn = signInSucceeds;
    onSignIn_.Invoke(signInSucceeds);
  }
  [[nodiscard]] bool IsSignedIn() const override { return signedIn; }
  void ShowLeaderboadUI(const std::string& leaderboard) override { calls.push_back("ShowLeaderboadUI " + leaderboard); }
  void ShowLeaderboadsUI() override { calls.push_back("ShowLeaderboadsUI"); }
  void PostScore(const std::string& leaderboard, int64_t score) override {
    calls.push_back("PostScore " + leaderboard + " " + std::to_string(score));
    onPostScore_.Invoke(true);
  }
  void UnlockAchievement(const std::string&) override { onUnlock_.Invoke(false); }
  void ShowAchievementsUI() override {}
};

// Collects the results that Play reports to game code. The vectors grow across all calls in a
// test, so each expectation lists the whole history so far, such as {false, false} after two
// failed sign-ins.
class PlayTest : public veyra_test::ServicesTest {
 protected:
  // A Play on its own object with `provider` (null: the one SystemInit picks), initialised.
  Play* MakePlay(std::unique_ptr<Veyra::IPlayService> provider = nullptr) {
    Play* play = engine::GameObject::Create("[play]")->AddComponent<Play>();
    // Has to come before SystemInit, which initialises the provider in place; with none set, Play
    // picks its own there.
    if (provider) play->SetProvider(std::move(provider));
    play->SendMessage("SystemInit", engine::MessageArg(static_cast<engine::Object*>(nullptr)));
    // Play's own events, not the provider's. They are added after SystemInit, so a result raised
    // during initialisation would not be recorded.
    play->OnSignIn.Add([this](bool ok) { signIns.push_back(ok); });
    play->OnPostScore.Add([this](bool ok) { posts.push_back(ok); });
    return play;
  }
  std::vector<bool> signIns, posts;
};

TEST_F(PlayTest, EmptyProviderFailsTheSignInAtOnceAndPostsNothing) {
  // There is no root in this test, so the started state is set by hand.
  PretendStarted();
  Play* play = MakePlay();
  ASSERT_NE(dynamic_cast<Veyra::EmptyPlayServiceProvider*>(play->Provider()), nullptr) << "the empty provider is the default";
  EXPECT_FALSE(play->IsAvailable());
  // The third argument permits a sign-in. Play is signed out, so it remembers the post and signs
  // in; the empty provider's refusal arrives before PostScore returns, which is why one false can
  // be checked on the next line without running a frame.
  play->PostScore("highscore", 100, true);
  EXPECT_EQ(signIns, std::vector<bool>{false}) << "signs in, fails at once";
  EXPECT_TRUE(posts.empty()) << "OnPostScore is not raised";
  EXPECT_EQ(play->afterSignIn, AfterSignIn::NONE) << "the remembered post is dropped after the failure";
  play->SignIn();
  EXPECT_EQ(signIns, (std::vector<bool>{false, false}));
}

TEST_F(PlayTest, RememberedActionsRunAfterASuccessfulSignInOnly) {
  PretendStarted();
  struct Case {
    std::string name;
    std::function<void(Play&)> act;
    bool signInSucceeds;
    std::vector<std::string> expected;  // provider calls after Initialize
  };
  // In the first row PostScore finds the spy signed out and Play calls SignIn; the spy reports
  // true, and Play then sends "PostScore board 42" from within that answer. With a refused sign-in
  // the second call must be absent. The last three rows pass false for the sign-in permission and
  // expect an empty list, although a sign-in would have succeeded.
  const std::vector<Case> cases{
      {"post score", [](Play& p) { p.PostScore("board", 42); }, true, {"SignIn", "PostScore board 42"}},
      {"one board", [](Play& p) { p.ShowLeaderboardUI("board"); }, true, {"SignIn", "ShowLeaderboadUI board"}},
      {"all boards", [](Play& p) { p.ShowLeaderboardsUI(); }, true, {"SignIn", "ShowLeaderboadsUI"}},
      {"failed sign-in", [](Play& p) { p.PostScore("board", 42); }, false, {"SignIn"}},
      {"no sign-in allowed", [](Play& p) { p.ShowLeaderboardUI("board", false); }, true, {}},
      {"no sign-in allowed, all", [](Play& p) { p.ShowLeaderboardsUI(false); }, true, {}},
      {"no sign-in allowed, post", [](Play& p) { p.PostScore("board", 1, false); }, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<SpyProvider>();
    // Taken before ownership moves into MakePlay. The pointer may be used only until the Play
    // object is destroyed at the end of the pass.
    SpyProvider* spy = owned.get();
    spy->signInSucceeds = c.signInSucceeds;
    Play* play = MakePlay(std::move(owned));
    c.act(*play);
    // Skips the Initialize entry that MakePlay caused through SystemInit. The range relies on that
    // entry being there: with an empty record, begin() + 1 would lie past the end.
    std::vector<std::string> after(spy->calls.begin() + 1, spy->calls.end());
    EXPECT_EQ(after, c.expected);
    EXPECT_EQ(play->afterSignIn, AfterSignIn::NONE);
    // Immediate, because no frame runs between cases; the next pass creates another object with
    // the same name.
    engine::Object::DestroyImmediate(play->gameObject());
  }
}

TEST_F(PlayTest, SignedInCallsGoStraightToTheProviderAndSignInReportsAtOnce) {
  PretendStarted();
  auto owned = std::make_unique<SpyProvider>();
  SpyProvider* spy = owned.get();
  spy->signedIn = true;
  Play* play = MakePlay(std::move(owned));
  // A leftover action planted by hand. SignIn has to clear it on the already signed-in path too,
  // where the provider is not asked and no provider event comes back.
  play->afterSignIn = AfterSignIn::LEADERBOARD;
  play->SignIn();
  EXPECT_EQ(signIns, std::vector<bool>{true});
  EXPECT_EQ(play->afterSignIn, AfterSignIn::NONE) << "SignIn clears the waiting action";
  play->PostScore("board", 7);
  EXPECT_EQ(spy->calls.back(), "PostScore board 7");
  EXPECT_EQ(posts, std::vector<bool>{true});
  EXPECT_EQ(std::count(spy->calls.begin(), spy->calls.end(), "SignIn"), 0);

  // Destroying the component leaves the provider without its subscriptions.
  auto* events = static_cast<Veyra::PlayServiceEvents*>(play->Provider());
  // Play's three subscriptions to the provider's events. The listeners added by MakePlay sit on
  // Play's events and are not part of this count.
  EXPECT_EQ(events->SubscriberCount(), 3u);
  // Called directly rather than by destroying the object, so that the provider is still there to
  // be counted afterwards.
  play->OnDestroy();
  EXPECT_EQ(events->SubscriberCount(), 0u);
}

TEST_F(PlayTest, LeaderboardNamesResolveThroughSettingsVariables) {
  // One variable with a value, one with an empty value and, by omission, one that is unknown. Only
  // the first resolves to something else; both others come back as the name that was asked for.
  StartRoot(R"("defaultVariables": [ {"name": "highscore", "value": "CgkIboard42"}, {"name": "blank", "value": ""} ])");
  auto owned = std::make_unique<SpyProvider>();
  SpyProvider* spy = owned.get();
  spy->signedIn = true;
  Play* play = MakePlay(std::move(owned));
  EXPECT_EQ(play->getVariable("highscore"), "CgkIboard42");
  EXPECT_EQ(play->getVariable("unknown"), "unknown");
  EXPECT_EQ(play->getVariable("blank"), "blank") << "an empty variable falls back to the name";
  play->ShowLeaderboardUI("highscore");
  EXPECT_EQ(spy->calls.back(), "ShowLeaderboadUI CgkIboard42");
}

TEST_F(PlayTest, ProfileWithPlayServicesSignsInAndPostsThroughTheSocialStandIn) {
  StartRoot(R"("enablePlayServices": true, "defaultVariables": [ {"name": "highscore", "value": "board-main"} ])");
  Play* play = Veyra::VyApi::Play();
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->IsAvailable());
  play->OnSignIn.Add([this](bool ok) { signIns.push_back(ok); });
  play->OnPostScore.Add([this](bool ok) { posts.push_back(ok); });

  // Nobody is signed in yet, so the post is remembered while the sign-in runs. Unlike the spy,
  // this platform answers during later frames, hence the false right after the call and the Run
  // before the results are read.
  play->PostScore("highscore", 1200);
  EXPECT_FALSE(play->IsSignedIn());
  engine->Run(10);
  EXPECT_EQ(signIns, std::vector<bool>{true});
  EXPECT_TRUE(LogHas("I [veyra] Social Authentication succeeded"));
  EXPECT_EQ(posts, std::vector<bool>{true});
  EXPECT_TRUE(LogHas("I [veyra] Social post score succeeded"));
  EXPECT_EQ(sdk::play::SocialPlatform::Default().BestScore("board-main"), 1200) << "posted under the resolved name";

  // Signed in by now, so the request goes straight through and can be checked without running
  // another frame.
  play->ShowLeaderboardUI("highscore");
  EXPECT_TRUE(LogHas("show leaderboard: board-main"));
  ASSERT_EQ(sdk::play::SocialPlatform::Default().OverlayRequests().size(), 1u);

  // A stand-in set to refuse: the failure is logged and reported.
  sdk::play::SocialPlatform::Default().SignOut();
  // Both the sign-out and the new outcome must precede SignIn. While still signed in, Play would
  // report true at once and never ask the platform.
  sdk::play::SocialPlatform::Default().SetAuthenticationOutcome(sdk::play::AuthenticationOutcome::SignedOut);
  play->SignIn();
  engine->Run(10);
  EXPECT_EQ(signIns, (std::vector<bool>{true, false}));
  EXPECT_TRUE(LogHas("I [veyra] Social Authentication failed"));
}

// EasyPlayService branches to a scene on the sign-in result.
class EasyPlayServiceTest : public veyra_test::ServicesTest {
 protected:
  // The base comes first because it sets up the framework this fixture builds on; TearDown undoes
  // the steps in reverse order.
  void SetUp() override {
    ServicesTest::SetUp();
    // Two names for one small packaged scene: the loaded scene carries the name asked for.
    engine::BuildList list;
    // Both names lead to the same asset, so only the name of the active scene tells which branch
    // was taken.
    list.Add("Won", "scenes/Start.scene.json");
    list.Add("Lost", "scenes/Start.scene.json");
    engine::SceneManager::SetBuildList(std::move(list));
  }
  void TearDown() override {
    // The build list is static state of SceneManager and would carry over into later tests, so the
    // packaged list is loaded again.
    engine::SceneManager::SetBuildList(engine::BuildList::Load());
    ServicesTest::TearDown();
  }
  Veyra::EasyPlayService* MakeEasy() {
    engine::GameObject* go = engine::GameObject::Create("Sign-in");
    // Kept inactive while the component is added and filled in, so that its start-up sees the
    // chosen action, scenes and time-out instead of the defaults.
    go->SetActive(false);
    auto* easy = go->AddComponent<Veyra::EasyPlayService>();
    easy->actionAtStart = Veyra::EasyPlayService::PlayAction::SignIn;
    easy->succeedScene = "Won";
    easy->failScene = "Lost";
    easy->timeOut = 10;
    go->SetActive(true);
    return easy;
  }
  // Gives an empty string when no scene is active, so the predicates that poll it need no null
  // check.
  [[nodiscard]] static std::string ActiveName() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name : "";
  }
};

TEST_F(EasyPlayServiceTest, UnavailableServiceLoadsTheFailSceneAtOnce) {
  StartRoot();
  MakeEasy();
  // Two frames are far less than the ten-second time-out, so arriving at "Lost" here shows that an
  // unavailable service is not waited for.
  engine->Run(2);
  EXPECT_EQ(ActiveName(), "Lost");
}

TEST_F(EasyPlayServiceTest, SocialSignInLoadsTheSucceedSceneWhenTheAnswerComes) {
  StartRoot(R"("enablePlayServices": true)");
  MakeEasy();
  const double start = engine->clock().Time();
  // The limit of 60 keeps a missing answer from running the test forever; the next line then
  // measures the wait on the engine's clock.
  ASSERT_TRUE(engine->RunUntil([] { return ActiveName() == "Won"; }, 60));
  EXPECT_LT(engine->clock().Time() - start, 1.0) << "the answer ends the wait, not the time-out";
}

TEST_F(EasyPlayServiceTest, AnswerThatNeverComesIsCheckedAfterTheTimeOut) {
  StartRoot(R"("enablePlayServices": true)");
  sdk::play::SocialPlatform::Default().SetAnswerFrames(100000);  // the service never answers in time
  Veyra::EasyPlayService* easy = MakeEasy();
  // Replaces the ten seconds set by MakeEasy. No frame has run since then, so the wait has not
  // begun.
  easy->timeOut = 2;
  // Checks on both sides of the two-second limit: at 1.5 seconds the fail scene must not be
  // loaded, and at 1.5 + 1.0 = 2.5 seconds it must be.
  engine->RunFor(1.5);
  EXPECT_NE(ActiveName(), "Lost");
  engine->RunFor(1.0);
  EXPECT_EQ(ActiveName(), "Lost") << "after the time-out the sign-in state decides";
}

}  // namespace
