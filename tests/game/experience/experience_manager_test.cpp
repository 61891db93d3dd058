// The experience scenes: the camera set-up per mode, the scene with and without its end
// timer, leaving in normal mode, and the VR exits (warning, or ad after 0.8 s) with double
// presses and a stopped clock.
#include <gtest/gtest.h>

#include "game/camera/camera_rotation.h"
#include "game/experience/experience_manager.h"
#include "framework/vr/universal_vr_viewer.h"
#include "game/flow/application_model.h"
#include "tests/game/flow/flow_test_env.h"

namespace veyra_test {
namespace {

class ExperienceTest : public FlowTest {
 protected:
  // Looked up afresh on each call, since every scene load brings a new manager and a kept pointer
  // would outlive its scene.
  static ExperienceManager* Manager() { return engine::FindObjectOfType<ExperienceManager>(); }
  // Hidden objects are not found by name, so a fader or warning that waits inactive in the scene
  // counts as not shown.
  static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
  /// Starts the framework, with the settings variable "showAdOnVRExit" set as given.
  Veyra::Ads* StartExperience(bool adReady, const std::string& showAdOnVRExit = "false") {
    // The value is placed between quotes, so the setting arrives as the text "true" or "false",
    // not as a JSON boolean.
    Veyra::Ads* ads = StartWithProvider(
        adReady, "", R"("defaultSharedVariables": [ { "name": "showAdOnVRExit", "value": ")" + showAdOnVRExit + R"(" } ])");
    UseFlowScenes();
    return ads;
  }
};

TEST_F(ExperienceTest, NormalModeTurnsTheCameraByDragAndVRModeShowsTheVRHud) {
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "normal");
    // Both modes run in one test, so the framework starts anew for the second pass and nothing of
    // the normal-mode pass carries over.
    Restart();
    ASSERT_NE(StartExperience(false), nullptr);
    UseInstantVR(vr);
    ASSERT_TRUE(Enter("ExperienceKelp"));
    ExperienceManager* m = Manager();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->mainCamera, nullptr);
    // Compares two booleans: the component must be there in normal mode and must be missing in VR,
    // so an extra one fails as well.
    EXPECT_EQ(m->mainCamera->GetComponent<CameraRotation>() != nullptr, !vr);
    ASSERT_NE(m->vrHud, nullptr);
    EXPECT_EQ(m->vrHud->activeSelf(), vr);
  }
}

TEST_F(ExperienceTest, TheStartPreparesAndCachesAds) {
  // No ad is ready here, so the cache calls must come from the scene's start and not from an ad
  // being shown.
  Veyra::Ads* ads = StartExperience(false);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(Enter("ExperienceKelp"));
  EXPECT_GT(ads->last_cache_call_vr, 0);
  EXPECT_GT(ads->last_cache_call_interstitial, 0);
}

TEST_F(ExperienceTest, WithAnEndTimeTheSceneFadesAndReturnsToTheMenu) {
  ASSERT_NE(StartExperience(false), nullptr);
  ASSERT_TRUE(Enter("ExperienceReef"));
  ASSERT_TRUE(Manager()->hasEndTime);
  const float endTime = Manager()->endTime;
  EXPECT_FLOAT_EQ(endTime, 45);
  // 44.8 s is 2688 frames at 60 per second. With the two frames Enter has already run, the clock
  // stands at about 44.83 s, just short of the 45 s end time.
  Frames(endTime - 0.2);
  EXPECT_FALSE(Shown("Fader"));
  // 18 more frames pass 45 s, so the fader is up while the scene itself is still loaded.
  Frames(0.3);
  EXPECT_TRUE(Shown("Fader"));
  EXPECT_EQ(ActiveScene(), "ExperienceReef");
  Frames(0.8);
  EXPECT_EQ(ActiveScene(), "ExperienceReef") << "the level load waits a second";
  // About 1.1 s after the fader appeared, which is past the one-second wait before the load.
  Frames(0.3);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(ExperienceTest, WithoutAnEndTimeTheSceneRunsUntilThePlayerLeaves) {
  ASSERT_NE(StartExperience(false), nullptr);
  ASSERT_TRUE(Enter("ExperienceKelp"));
  EXPECT_FALSE(Manager()->hasEndTime);
  // Far longer than the 45 s of the timed scene, so an end timer running here by mistake would
  // show.
  engine->RunFor(300);
  EXPECT_EQ(ActiveScene(), "ExperienceKelp");
  EXPECT_FALSE(Shown("Fader"));
}

TEST_F(ExperienceTest, InNormalModeTheMenuButtonAndBackLoadTheMenuAtOnce) {
  // An ad is ready and the VR exit ad is switched on, so a show count of 0 proves that normal mode
  // ignores the setting, not that there was nothing to show.
  ASSERT_NE(StartExperience(true, "true"), nullptr);
  for (bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "Back" : "MenuButton");
    ASSERT_TRUE(Enter("ExperienceWreck"));
    if (byBack) {
      PressEscape();
    } else {
      ASSERT_TRUE(Click("MenuButton"));
      // A click only asks for the load, which happens at the end of a frame. PressEscape runs that
      // frame itself, so the other branch needs none.
      Frame();
    }
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(provider->showCalls, 0) << "no ad on the way out of normal mode";
  }
}

TEST_F(ExperienceTest, InVRTheMenuButtonKeepsVROnAndBackLeavesVRAfterTheWarning) {
  ASSERT_NE(StartExperience(true), nullptr);
  InstantVRRuntime* vr = UseInstantVR(true);
  ASSERT_TRUE(Enter("ExperienceDeep"));
  ASSERT_TRUE(Click("MenuButton"));
  Frame();
  EXPECT_EQ(ActiveScene(), "MainMenu");
  EXPECT_TRUE(vr->on);

  ASSERT_TRUE(Enter("ExperienceDeep"));
  const size_t routines = Manager()->RunningRoutineCount();  // the scene timer
  PressEscape();
  EXPECT_EQ(Manager()->RunningRoutineCount(), routines + 1);
  EXPECT_TRUE(Shown("VRWarning"));
  EXPECT_FALSE(Shown("VRAndAdWarning"));
  Frames(2);
  PressEscape();  // a second press must not start the wait again
  EXPECT_EQ(Manager()->RunningRoutineCount(), routines + 1);
  Frames(0.9);
  EXPECT_EQ(ActiveScene(), "ExperienceDeep");
  Frames(0.15);
  EXPECT_EQ(ActiveScene(), "SwitchToNormal") << "3 s after the first press";
  EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu");
  EXPECT_FALSE(ApplicationModel::showExperienceAd());
  ASSERT_TRUE(RunUntilScene("MainMenu", 1.2));
  EXPECT_FALSE(vr->on) << "the transit scene switched VR off";
  EXPECT_EQ(provider->showCalls, 0);
}

TEST_F(ExperienceTest, WithTheAdOnVRExitAnInterstitialFollowsTheNoticeAfter0_8Seconds) {
  Veyra::Ads* ads = StartExperience(true, "true");
  ASSERT_NE(ads, nullptr);
  UseInstantVR(true);
  ASSERT_TRUE(Enter("ExperienceReef"));
  // Set after Enter, so the scene starts with a running clock and only the exit has to cope with
  // the stopped one. The waits must therefore count unscaled time.
  engine::Time::set_timeScale(0);  // a paused scene still leaves
  PressEscape();
  EXPECT_TRUE(Shown("VRAndAdWarning"));
  EXPECT_FALSE(Shown("VRWarning"));
  Frames(0.75);
  EXPECT_EQ(provider->showCalls, 0);
  // 0.75 + 0.45 = 1.2 s in all, past the 1.1 s at which the ad is due.
  Frames(0.45);  // 0.8 s, then the interstitial routine's 0.3 s
  EXPECT_EQ(provider->showCalls, 1);
  // The exit goes on once the ad is closed, so the test has to close it before it looks for the
  // transit scene.
  DisplayingProvider::Hide();
  Frames(0.4);
  EXPECT_EQ(ActiveScene(), "SwitchToNormal");
}

TEST_F(ExperienceTest, TheCubeExpandingStartsTheAdCooldown) {
  Veyra::Ads* ads = StartExperience(false);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(Enter("ExperienceKelp"));
  EXPECT_FLOAT_EQ(ads->lastAdTime, 0);
  // Called directly, without a cube in play. No ad has been shown, so a lastAdTime above 0 can
  // only come from this call.
  Manager()->OnCubeExpand();
  EXPECT_GT(ads->lastAdTime, 0);
}

}  // namespace
}  // namespace veyra_test

namespace veyra_test {
namespace {

// Kept apart from the tests above because the DAYDREAM flag belongs in the profile text, which
// StartExperience leaves empty. These tests call StartWithProvider themselves.
class DaydreamExperienceTest : public ExperienceTest {};

TEST_F(DaydreamExperienceTest, ADaydreamBuildInVRDragsTooTurnsTheReticleOffAndFadesOutToTheMenu) {
  ASSERT_NE(StartWithProvider(false, R"("flags": ["DAYDREAM"])"), nullptr);
  UseFlowScenes();
  UseInstantVR(true);
  ASSERT_TRUE(Enter("ExperienceKelp"));
  ExperienceManager* m = engine::FindObjectOfType<ExperienceManager>();
  ASSERT_NE(m, nullptr);
  // The opposite of the ordinary build, where the VR camera must not have this component.
  EXPECT_NE(m->mainCamera->GetComponent<CameraRotation>(), nullptr);
  auto* viewer = m->mainCamera->GetComponent<Veyra::UniversalVRViewer>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(viewer->enableReticleVR);
  PressEscape();
  EXPECT_NE(engine::GameObject::Find("Fader"), nullptr);
  PressEscape();  // pressed again while the fade runs
  Frames(0.9);
  // The second press must not cut the fade short: about 0.9 s after the first one the scene is
  // still there.
  EXPECT_EQ(ActiveScene(), "ExperienceKelp");
  Frames(0.2);
  EXPECT_EQ(ActiveScene(), "MainMenu") << "a second after the first press, VR left as it is";
  // This exit goes straight to the menu without the SwitchToNormal scene, so nothing on the way
  // turns VR off.
  EXPECT_TRUE(Veyra::VyApi::VR()->IsVREnabled());
}

}  // namespace
}  // namespace veyra_test
