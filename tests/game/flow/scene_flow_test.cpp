// The scene flow: the transit scenes with the model's defaults, the fader with and without a
// scene to load, the exit question with its buttons and the Back key, and the VR exit ad.
#include <gtest/gtest.h>

#include "game/flow/application_model.h"
#include "game/flow/background_fader.h"
#include "game/flow/exit_vr_manager.h"
#include "game/flow/switch_mode_manager.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/animator_controller.h"
#include "platform/engine/media/audio_listener.h"
#include "tests/game/flow/flow_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

class SceneFlowTest : public FlowTest {
 protected:
  bool SwitchSlowly(int frames, const std::string& failWith);
};

TEST_F(SceneFlowTest, SwitchToNormalOpensItsSceneWithoutAnAdByDefault) {
  ASSERT_NE(StartFlow(true), nullptr);
  ApplicationModel::SwitchToNormal("MainMenu");
  EXPECT_FALSE(ApplicationModel::showExperienceAd());
  EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu");
  Frame();
  EXPECT_EQ(ActiveScene(), "SwitchToNormal");
  Frames(0.9);
  EXPECT_EQ(ActiveScene(), "SwitchToNormal") << "the transit scene stays a second";
  ASSERT_TRUE(RunUntilScene("MainMenu", 0.3));
  EXPECT_EQ(provider->showCalls, 0);
}

TEST_F(SceneFlowTest, SwitchToVRWithoutAVRSystemSaysSoAndOpensItsSceneOnTheScreen) {
  ASSERT_NE(StartFlow(true), nullptr);
  ApplicationModel::SwitchToVR("LevelA");
  EXPECT_TRUE(ApplicationModel::showExperienceAd());
  ASSERT_TRUE(RunUntilScene("SwitchToVR", 0.1));
  engine->RunFor(1.2);
  auto* manager = engine::FindObjectOfType<SwitchModeManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->failure(), "No VR system available");
  auto* hint = engine::GameObject::Find("Hint")->GetComponent<engine::Text>();
  EXPECT_EQ(hint->text, std::string("No VR system available\n") + SwitchModeManager::STAYS_NORMAL_TEXT);
  EXPECT_TRUE(engine::Log::CapturedContains("VR could not be switched on: No VR system available. Playing on the screen instead."));
  EXPECT_EQ(ActiveScene(), "SwitchToVR") << "the message stays for a while";
  ASSERT_TRUE(RunUntilScene("experience-ad", SwitchModeManager::FAILURE_SECONDS));
  engine->RunFor(0.2);
  EXPECT_EQ(provider->showCalls, 1);
  DisplayingProvider::Hide();
  ASSERT_TRUE(RunUntilScene("LevelA", 0.2));
  EXPECT_FALSE(ApplicationModel::vrEnabled()) << "the switch was refused: normal mode";
}

// A runtime that takes `frames` frames to switch and may fail with a reason, as a headset
// that is slow to come up (or never does).
class SlowVRRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  bool on = false;
  int frames = 30;
  std::string failWith;
  int requests = 0;
  void EnableVR(bool turnOn, Succeeded succeeded, Failed failed) override {
    ++requests;
    if (on == turnOn) {
      if (succeeded) succeeded(nullptr);
      return;
    }
    flagSwitching = true;
    pending_ = [this, turnOn, succeeded, failed] {
      flagSwitching = false;
      if (!failWith.empty()) {
        if (failed) failed(failWith);
        return;
      }
      on = turnOn;
      if (succeeded) succeeded(nullptr);
    };
    left_ = frames;
  }
  void Tick() {
    if (pending_ && --left_ <= 0) {
      auto done = std::move(pending_);
      pending_ = nullptr;
      done();
    }
  }
  [[nodiscard]] bool IsVREnabled() const override { return on; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override { return "cardboard"; }

 private:
  std::function<void()> pending_;
  int left_ = 0;
};

// Switches to VR through the transit scene on a runtime that takes `frames` frames and
// fails with `failWith` when that is set; true when LevelA never opened during the switch.
bool SceneFlowTest::SwitchSlowly(int frames, const std::string& failWith) {
  auto runtime = std::make_unique<SlowVRRuntime>();
  SlowVRRuntime* slow = runtime.get();
  slow->frames = frames;
  slow->failWith = failWith;
  Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
  ApplicationModel::SwitchToVR("LevelA", false);
  bool openedMidSwitch = false;
  for (int i = 0; i < 60 * 8 && ActiveScene() != "LevelA"; ++i) {
    slow->Tick();
    Frame();
    if (ActiveScene() == "LevelA" && Veyra::VyApi::VR()->IsSwitchingMode()) openedMidSwitch = true;
  }
  return ActiveScene() == "LevelA" && !openedMidSwitch;
}

TEST_F(SceneFlowTest, ASwitchStillUnderWayAfterTheSecondIsWaitedFor) {
  ASSERT_NE(StartFlow(false), nullptr);
  ASSERT_TRUE(SwitchSlowly(150, ""));
  EXPECT_TRUE(ApplicationModel::vrEnabled());
  EXPECT_FALSE(engine::Log::CapturedContains("VR could not be switched"));
}

TEST_F(SceneFlowTest, AHeadsetThatNeverComesUpIsSaidAndTheLevelOpensOnTheScreen) {
  ASSERT_NE(StartFlow(false), nullptr);
  ASSERT_TRUE(SwitchSlowly(90, "Couldn't load VR device (cardboard)"));
  EXPECT_FALSE(ApplicationModel::vrEnabled());
  EXPECT_TRUE(engine::Log::CapturedContains("VR could not be switched on: Couldn't load VR device (cardboard). Playing"));
}

/// An animator with the fader's trigger, on a hidden object with a fader.
struct FaderRig {
  veyra_test::SceneRef<engine::GameObject> go;
  veyra_test::SceneRef<BackgroundFader> fader;
  veyra_test::SceneRef<engine::Animator> animator;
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
