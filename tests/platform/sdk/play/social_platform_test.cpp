// The social play-service stand-in: sign-in outcomes, scores kept across restarts, overlays.
#include "platform/sdk/play/social_platform.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

namespace {

using sdk::play::AuthenticationOutcome;
using sdk::play::SocialPlatform;

// Runs the play service on a fresh engine with its store in a temporary folder. The service is
// reset around each test because it is shared through Default.
class SocialPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetDataFolder(folder.Path());
    engine = std::make_unique<engine::Engine>();
    SocialPlatform::ResetDefault();
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    // The service is dropped while the engine still exists.
    SocialPlatform::ResetDefault();
    engine.reset();
    engine::Log::EndCapture();
  }

  // Collects what a callback reports. The callback holds a pointer to this object, so the object
  // must stay where it is and outlive the answer; the tests therefore run the frames before it
  // goes out of scope.
  struct Answer {
    int calls = 0;
    bool success = false;
    std::string error;
    SocialPlatform::ResultCallback Callback() {
      return [this](bool ok, const std::string& e) {
        ++calls;
        success = ok;
        error = e;
      };
    }
  };

  engine::testing::TempFolder folder;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(SocialPlatformTest, SignInAnswersInALaterFrameWithTheSetOutcome) {
  struct Case {
    AuthenticationOutcome outcome;
    bool signedIn;
    const char* error;
  };
  for (const Case& c : {Case{AuthenticationOutcome::SignedIn, true, ""},
                        Case{AuthenticationOutcome::Failed, false, "could not be reached"},
                        Case{AuthenticationOutcome::SignedOut, false, "declined"}}) {
    SCOPED_TRACE(c.error);
    // A new service for each outcome, so that the sign-in of the first case does not carry over
    // into the two failing ones.
    SocialPlatform::ResetDefault();
    SocialPlatform& play = SocialPlatform::Default();
    play.SetAuthenticationOutcome(c.outcome);
    Answer answer;
    play.Authenticate(answer.Callback());
    EXPECT_EQ(answer.calls, 0) << "never inside the call";
    // The first frame must still be silent and the answer is due within the next two, so running
    // three frames is enough wherever these tests wait.
    engine->Step();
    EXPECT_EQ(answer.calls, 0) << "answers take DEFAULT_ANSWER_FRAMES frames";
    engine->Run(2);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.success, c.signedIn);
    EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
    EXPECT_EQ(play.IsAuthenticated(), c.signedIn);
    // The local user has a name only while signed in and an empty one otherwise.
    EXPECT_EQ(play.LocalUserName(), c.signedIn ? "Player" : "");
  }
}

TEST_F(SocialPlatformTest, ScoresNeedASignedInUserAndAreKeptAcrossRestarts) {
  SocialPlatform& play = SocialPlatform::Default();
  Answer refused;
  // Reporting without a sign-in is answered through the callback like any other result, and the
  // score must leave no trace in the board.
  play.ReportScore(10, "highscore", refused.Callback());
  engine->Run(3);
  EXPECT_EQ(refused.calls, 1);
  EXPECT_FALSE(refused.success);
  EXPECT_NE(refused.error.find("signed in"), std::string::npos);
  EXPECT_FALSE(play.BestScore("highscore").has_value());

  Answer signIn;
  play.Authenticate(signIn.Callback());
  engine->Run(3);
  ASSERT_TRUE(signIn.success);
  // The middle score exceeds the 32-bit limit of 2147483647, so it would be mangled if it were
  // narrowed on its way to the store and back. The lower 300 after it checks that the best score
  // is not simply the last one.
  for (int64_t score : {int64_t{120}, int64_t{5000000000}, int64_t{300}}) {
    Answer posted;
    play.ReportScore(score, "highscore", posted.Callback());
    engine->Run(3);
    EXPECT_TRUE(posted.success) << posted.error;
  }
  Answer unnamed;
  // The user is signed in by now, so it is the empty board name that gets this refused.
  play.ReportScore(1, "", unnamed.Callback());
  engine->Run(3);
  EXPECT_FALSE(unnamed.success);

  SocialPlatform::ResetDefault();  // a new process
  SocialPlatform& again = SocialPlatform::Default();
  EXPECT_FALSE(again.IsAuthenticated()) << "a new process signs in again";
  // Scores come back in the order they were reported, not sorted, and include those below the
  // best.
  EXPECT_EQ(again.Scores("highscore"), (std::vector<int64_t>{120, 5000000000, 300}));
  EXPECT_EQ(again.BestScore("highscore"), 5000000000);
  // A board without scores gives no value rather than 0, which could be a real score.
  EXPECT_FALSE(again.BestScore("other").has_value());
}

TEST_F(SocialPlatformTest, LeaderboardScreensAreLoggedOverlayRequests) {
  SocialPlatform& play = SocialPlatform::Default();
  // Neither call needs a sign-in. Each is recorded in order, and a call without a board is kept as
  // an empty name and logged as "all".
  play.ShowLeaderboardUI("highscore");
  play.ShowLeaderboardUI();
  ASSERT_EQ(play.OverlayRequests().size(), 2u);
  EXPECT_EQ(play.OverlayRequests()[0].leaderboard, "highscore");
  EXPECT_EQ(play.OverlayRequests()[1].leaderboard, "");
  EXPECT_TRUE(engine::Log::CapturedContains("leaderboard overlay: highscore"));
  EXPECT_TRUE(engine::Log::CapturedContains("leaderboard overlay: all"));
}

}  // namespace
