// DaydreamTutorial: the three lessons of a first flight, only the first once passed, hidden
// outside the hand-controller build; oxygen does not drain until the lesson is passed.
#include "game/runner/daydream_tutorial.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/text.h"
#include "tests/game/runner/track_fixture.h"

namespace runner_test {
namespace {

// Overrides the question of which build this is, so one test program can cover both answers.
class TestTutorial : public DaydreamTutorial {
 public:
  bool daydream = true;

 protected:
  [[nodiscard]] bool DaydreamBuild() const override { return daydream; }
};

class DaydreamTutorialTest : public TrackFixture {
 protected:
  TestTutorial* Make(bool daydream) {
    GameObject* go = GameObject::Create("DaydreamTutorial");
    // The object stays inactive while it is put together, so the tutorial does not start before
    // its build flag and text are set.
    go->SetActive(false);
    auto* t = go->AddComponent<TestTutorial>();
    t->daydream = daydream;
    t->tutorialText = GameObject::Create("Text", go)->AddComponent<Text>();
    go->SetActive(true);
    return t;
  }
};

// The checks fall at 0.6, 5.6, 10.6 and 15.6 seconds, each shortly after a change, as every lesson
// lasts five seconds after a start of about half a second.
TEST_F(DaydreamTutorialTest, FirstFlightShowsThreeLessonsThenStoresPassed) {
  TestTutorial* t = Make(true);
  Seconds(0.6);
  EXPECT_EQ(t->tutorialText->text, DaydreamTutorial::TEXT_HORIZONTAL);
  Seconds(5);
  EXPECT_EQ(t->tutorialText->text, DaydreamTutorial::TEXT_LEFT_RIGHT);
  Seconds(5);
  EXPECT_EQ(t->tutorialText->text, DaydreamTutorial::TEXT_UP_DOWN);
  EXPECT_FALSE(DaydreamTutorial::IsTutorialPassed());
  Seconds(5);
  EXPECT_TRUE(DaydreamTutorial::IsTutorialPassed());
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(DaydreamTutorialTest, PassedTutorialShowsOnlyTheFirstMessageForFiveSeconds) {
  DaydreamTutorial::SetTutorialPassed(true);
  TestTutorial* t = Make(true);
  // The two checks, at 5.4 and 5.6 seconds, enclose the moment of hiding.
  Seconds(5.4);
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_EQ(t->tutorialText->text, DaydreamTutorial::TEXT_HORIZONTAL);
  Seconds(0.2);
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(DaydreamTutorialTest, OtherBuildsHideItAtOnce) {
  TestTutorial* t = Make(false);
  engine->Step();
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_TRUE(t->tutorialText->text.empty());
}

// No tutorial object is in this scene, so the stored flag alone holds the oxygen. Once it is set,
// one second costs about 5 of the 100.
TEST_F(DaydreamTutorialTest, OxygenHoldsUntilTheLessonIsPassed) {
  MakeTrack(8);
  player->daydream = true;
  engine->Step();
  Seconds(2);
  EXPECT_FLOAT_EQ(player->oxygen, 100);
  DaydreamTutorial::SetTutorialPassed(true);
  Seconds(1);
  EXPECT_NEAR(player->oxygen, 95, 0.2f);
}

}  // namespace
}  // namespace runner_test
