// The scene flow: the transit scenes with the model's defaults, the fader with and without a
// scene to load, the exit question with its buttons and the Back key, and the VR exit ad.
#include <gtest/gtest.h>

#include "game/flow/application_model.h"
#include "game/flow/background_fader.h"
#include "game/flow/exit_vr_manager.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/animator_controller.h"
#include "platform/engine/media/audio_listener.h"
#include "tests/game/flow/flow_test_env.h"

namespace veyra_test {
namespace {

// The tests start a transition through ApplicationModel, a fader, a button or a key, then run
// frames and follow the active scene to its destination. Requests change the model at once, but
// the scene itself changes only at the end of a frame, so the order of checks and frames matters.
// Timed steps are checked shortly before and after they are due. Where the menu is already open, a
// load counter replaces the scene name as evidence.
class SceneFlowTest : public FlowTest {};

TEST_F(SceneFlowTest, SwitchToNormalOpensItsSceneWithoutAnAdByDefault) {
  // An ad is ready, so the show count of 0 at the end means that none was asked for.
  ASSERT_NE(StartFlow(true), nullptr);
  ApplicationModel::SwitchToNormal("MainMenu");
  // Checked before a frame runs: the model must already hold the target when the transit scene
  // starts and reads it.
  EXPECT_FALSE(ApplicationModel::showExperienceAd);
  EXPECT_EQ(ApplicationModel::nextScene, "MainMenu");
  Frame();
  EXPECT_EQ(ActiveScene(), "SwitchToNormal");
  Frames(0.9);
  EXPECT_EQ(ActiveScene(), "SwitchToNormal") << "the transit scene stays a second";
  ASSERT_TRUE(RunUntilScene("MainMenu", 0.3));
  EXPECT_EQ(provider->showCalls, 0);
}

TEST_F(SceneFlowTest, SwitchToVRGoesThroughAnExperienceAdByDefaultAndLandsInNormalModeWithoutVR) {
  ASSERT_NE(StartFlow(true), nullptr);
  ApplicationModel::SwitchToVR("LevelA");
  EXPECT_TRUE(ApplicationModel::showExperienceAd);
  ASSERT_TRUE(RunUntilScene("SwitchToVR", 0.1));
  // The transit scene lasts a second, then the ad detour opens in place of LevelA.
  ASSERT_TRUE(RunUntilScene("experience-ad", 1.2));
  engine->RunFor(0.2);
  EXPECT_EQ(provider->showCalls, 1);
  // The detour waits for its ad to close, and LevelA follows only after this.
  DisplayingProvider::Hide();
  ASSERT_TRUE(RunUntilScene("LevelA", 0.2));
  EXPECT_FALSE(ApplicationModel::vrEnabled()) << "no VR runtime: the switch was refused";
}

/// An animator with the fader's trigger, on a hidden object with a fader.
struct FaderRig {
  // Plain pointers for the test's use: the objects belong to the engine and go away with their
  // scene, so a rig must not be used after a load.
  engine::GameObject* go;
  BackgroundFader* fader;
  engine::Animator* animator;
};

// Builds a fader in the state a scene would ship it, hidden and ready. The test starts the fade by
// activating the object.
FaderRig MakeFader(const std::string& sceneToLoad) {
  FaderRig rig;
  rig.go = engine::GameObject::Create("Fader");
  // Hidden before the components go on, so the fader cannot start before its trigger and
  // sceneToLoad are set.
  rig.go->SetActive(false);
  rig.animator = rig.go->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  // The trigger has to exist as a parameter of the controller before the fader can set it.
  controller->AddParameter(BackgroundFader::FADE_TRIGGER, engine::AnimatorControllerParameterType::Trigger);
  (void)rig.animator->set_runtimeAnimatorController(controller);
  // Added after the animator, because the fader takes the animator from its object at the moment
  // it is created.
  rig.fader = rig.go->AddComponent<BackgroundFader>();
  rig.fader->sceneToLoad = sceneToLoad;
  return rig;
}

TEST_F(SceneFlowTest, AFaderWithoutASceneOnlyFadesAndCachesAnInterstitial) {
  Veyra::Ads* ads = StartFlow(false);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(Enter("MainMenu"));
  FaderRig rig = MakeFader("");
  rig.go->SetActive(true);
  EXPECT_EQ(rig.fader->animator, rig.animator) << "taken when the component was created";
  // The name is spelled out here although the rig uses FADE_TRIGGER, so a changed constant would
  // show.
  EXPECT_TRUE(rig.animator->GetTrigger("gameOver"));
  EXPECT_GT(ads->last_cache_call_interstitial, 0);
  EXPECT_EQ(ads->last_cache_call_vr, 0) << "no experience ad is prepared without a scene";
  // Twice as long as the fader in the next test needs to load its scene, so a load without a
  // target would be seen.
  engine->RunFor(3);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(SceneFlowTest, AFaderWithASceneLoadsItAfterTheFade) {
  Veyra::Ads* ads = StartFlow(false);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(Enter("MainMenu"));
  FaderRig rig = MakeFader("LevelA");
  rig.go->SetActive(true);
  EXPECT_GT(ads->last_cache_call_vr, 0) << "experience ads prepared for VR";
  EXPECT_GT(ads->last_cache_call_interstitial, 0) << "and for normal mode";
  // The load is due between 1.4 s, checked here, and 1.9 s, the limit of the wait below.
  engine->RunFor(1.4);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  ASSERT_TRUE(RunUntilScene("LevelA", 0.5));
}

TEST_F(SceneFlowTest, TheExitQuestionRunsTimeAndSoundAgainAndYesQuits) {
  ASSERT_NE(StartFlow(false), nullptr);
  // The state a paused game leaves behind. It is set before the scene loads, so it is the scene's
  // start that has to undo it.
  engine::Time::set_timeScale(0);
  engine::AudioListener::set_pause(true);
  ASSERT_TRUE(Enter("ExitScreen"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FALSE(engine->QuitRequested());
  ASSERT_TRUE(Click("YesButton"));
  // The click only files the request, so the engine is still there to be asked about it.
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(SceneFlowTest, NoAndBackReturnToTheMenuOnceWithTheLoadingScreen) {
  ASSERT_NE(StartFlow(false), nullptr);
  for (bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "Back" : "No");
    ASSERT_TRUE(Enter("ExitScreen"));
    // Subscribed once the question is open, with a fresh counter for each pass, so only loads
    // caused by this answer count.
    int* menuLoads = CountLoads("MainMenu");
    EXPECT_EQ(engine::GameObject::Find("LoadingScreen"), nullptr);
    if (byBack) {
      PressEscape();  // the menu loads at the end of this frame
    } else {
      ASSERT_TRUE(Click("NoButton"));
      // The first click's load waits for the end of the frame, so the button is still there and
      // takes the second click.
      ASSERT_TRUE(Click("NoButton"));  // a double click
      EXPECT_NE(engine::GameObject::Find("LoadingScreen"), nullptr);
      Frame();
    }
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // Time for a second load to turn up, should the double click have asked for two.
    Frames(0.2);
    EXPECT_EQ(*menuLoads, 1);
  }
}

TEST_F(SceneFlowTest, BackActsOnlyWhenPressedThisFrame) {
  ASSERT_NE(StartFlow(false), nullptr);
  HoldEscape(true);
  // This frame uses up the key's press, so the exit question only ever sees it held.
  Frame();  // pressed before the question came up, and held
  ASSERT_TRUE(Enter("ExitScreen"));
  Frames(0.5);
  EXPECT_EQ(ActiveScene(), "ExitScreen") << "a held key is not a new press";
  HoldEscape(false);
  // One frame with the key up, without which the next press would not count as new.
  Frame();
  PressEscape();
  Frame();
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(SceneFlowTest, TheVRExitAdShowsWithoutCooldownAndLeavesEvenWithTimeStopped) {
  Veyra::Ads* ads = StartFlow(true, R"("adCooldownTime": 60)");
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(Enter("MainMenu"));
  // Starts the 60 s cooldown, which would hold back an ad that respects it for the whole test.
  ads->IssueAdCooldown();
  engine::Time::set_timeScale(0);  // left from a paused game
  // The menu is already the active scene, so its name could not tell a reload. The counter starts
  // after the first load and shows one.
  int* menuLoads = CountLoads("MainMenu");
  engine::GameObject::Create("ExitVR")->AddComponent<ExitVRManager>();
  engine->RunFor(1.0);
  EXPECT_EQ(provider->showCalls, 0);
  engine->RunFor(0.2);
  EXPECT_EQ(provider->showCalls, 1) << "shown 1.1 s after the start, cooldown or not";
  EXPECT_EQ(*menuLoads, 0);
  // The ad is never hidden here, so the way back to the menu does not depend on its closing.
  engine->RunFor(0.15);
  EXPECT_EQ(*menuLoads, 1) << "the menu follows 0.1 s after the ad";
}

}  // namespace
}  // namespace veyra_test
