// The experience-ad detour: preparing ads for it, the pass through "experience-ad" with and
// without a ready interstitial, the backdrop and fades, and the limit on an ad that is never
// reported hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/vr/vr_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "tests/framework/ads/detour_test_env.h"
#include "tests/support/bad_input.h"
#include "tests/support/scene_ref.h"
#include "tests/support/temp_folder.h"

namespace veyra_test {
namespace {

using Veyra::Ads;
using Veyra::PrepareExperienceAdMode;
using Veyra::Internal::ExperienceAdSceneManager;

class ExperienceAdTest : public DetourTest {
 protected:
  /// The detour's manager, once "experience-ad" is the active scene.
  static ExperienceAdSceneManager* Manager() { return engine::FindObjectOfType<ExperienceAdSceneManager>(); }
  /// The line of text the detour shows now, or null.
  static engine::Text* ShownLine() {
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
      if (t->gameObject()->activeInHierarchy() && !t->text.empty() && t->color.a > 0.05f) return t;
    return nullptr;
  }
};

// The ad the detour waits for is not drawn over the fade (opaque black by the profile): a
// line says what is going on, and it keeps changing, so no second passes with nothing moving.
TEST_F(ExperienceAdTest, WhileTheDetourWaitsForItsAdALoadingLinePulsesOverTheFade) {
  Ads* ads = StartWithProvider(true);
  ASSERT_NE(ads, nullptr);
  UseScenes();
  ExperienceAdSceneManager::LoadAd("LevelA");
  engine->Step();  // the detour scene loads at the end of this frame
  ASSERT_EQ(ActiveScene(), "experience-ad");
  engine->Step();  // its first frame
  ASSERT_NE(Manager(), nullptr);
  ASSERT_NE(Manager()->fadeImage, nullptr);
  EXPECT_FLOAT_EQ(Manager()->fadeImage->color.a, 1.0f) << "the profile's fade is opaque";
  SceneRef<engine::Text> line{"line"};
  line = ShownLine();
  ASSERT_NE(line.get(), nullptr) << "nothing but the black fade on screen";
  EXPECT_EQ(line->text, "Loading…");
  EXPECT_GT(line->gameObject()->transform()->GetSiblingIndex(), Manager()->fadeImage->transform()->GetSiblingIndex())
      << "drawn over the fade";

  // Five seconds of the ad on screen: within every second the line's look has changed.
  std::vector<float> alphas;
  for (int i = 0; i < 20; ++i) {
    engine->RunFor(0.25);
    ASSERT_EQ(ActiveScene(), "experience-ad");
    ASSERT_EQ(ShownLine(), line.get());
    alphas.push_back(line->color.a);
  }
  for (size_t i = 0; i + 4 <= alphas.size(); ++i) {
    const auto [low, high] = std::minmax_element(alphas.begin() + static_cast<long>(i), alphas.begin() + static_cast<long>(i) + 4);
    EXPECT_GT(*high - *low, 0.1f) << "no visible change over a second from " << (i + 1) * 0.25 << " s";
  }
  DisplayingProvider::Hide();
  ASSERT_TRUE(RunUntilScene("LevelA", 1));
}

// Each pass resets the interstitial stamp to 0, so a positive value afterwards can come only from
// that pass's own call. The VR stamp stays at 0 throughout, which shows that Current did not take
// the VR path.
TEST_F(ExperienceAdTest, PrepareForTheNormalDisplayCachesOneInterstitial) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  provider->loadsOnCache = false;
  for (PrepareExperienceAdMode mode : {PrepareExperienceAdMode::Current, PrepareExperienceAdMode::Normal}) {
    ads->last_cache_call_interstitial = 0;
    ExperienceAdSceneManager::PrepareAd(mode);  // VR is off: Current means Normal
    EXPECT_GT(ads->last_cache_call_interstitial, 0) << static_cast<int>(mode);
    EXPECT_EQ(ads->last_cache_call_vr, 0);
    // Without this wait the second mode would meet the cache guard, and the count of two cache
    // calls below would not be reached.
    engine->RunFor(6);  // past the cache guard
  }
  EXPECT_EQ(provider->cacheCalls, 2);
}

TEST_F(ExperienceAdTest, TwoVRPreparationsInOneFrameStartOneRoutine) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  Veyra::VyApi* root = Veyra::VyApi::_instance();
  const size_t before = root->RunningRoutineCount();
  ExperienceAdSceneManager::PrepareAd(PrepareExperienceAdMode::VR);
  EXPECT_TRUE(ExperienceAdSceneManager::_preparingVR());
  ExperienceAdSceneManager::PrepareAd(PrepareExperienceAdMode::VR);
  EXPECT_EQ(root->RunningRoutineCount(), before + 1);
  EXPECT_GT(ads->last_cache_call_vr, 0) << "no VR ad was held, so one is cached";
  EXPECT_EQ(ads->last_cache_call_interstitial, 0);
  engine->Step();
  engine->Step();
  EXPECT_FALSE(ExperienceAdSceneManager::_preparingVR()) << "set for at most one frame";
  EXPECT_EQ(root->RunningRoutineCount(), before);
}

// With the second argument left out only the kind of display counts. With true an ad must also be
// ready, so Normal turns from false to true when Fill() sets the provider's flag.
TEST_F(ExperienceAdTest, InterstitialSupportOnlyForTheNormalDisplay) {
  StartWithProvider(false);
  using M = PrepareExperienceAdMode;
  EXPECT_TRUE(ExperienceAdSceneManager::CheckInterstitialSupport(M::Normal));
  EXPECT_FALSE(ExperienceAdSceneManager::CheckInterstitialSupport(M::Normal, true)) << "no ad ready yet";
  provider->Fill();
  EXPECT_TRUE(ExperienceAdSceneManager::CheckInterstitialSupport(M::Normal, true));
  // The interstitial is ready by now, so the false answers for Current and VR come from the mode
  // and not from a lack of ads.
  for (M m : {M::Current, M::VR}) {
    EXPECT_FALSE(ExperienceAdSceneManager::CheckInterstitialSupport(m, true));
    EXPECT_FALSE(ExperienceAdSceneManager::CheckVRAdSupport(m, true));
  }
}

TEST_F(ExperienceAdTest, AReadyAdIsShownWithoutCooldownAndTheLevelFollowsOnceItIsHidden) {
  Ads* ads = StartWithProvider(true);
  ASSERT_NE(ads, nullptr);
  UseScenes();
  ads->LoadExperienceAd("LevelA");
  EXPECT_EQ(ExperienceAdSceneManager::sceneAfterAd(), "LevelA");
  ASSERT_TRUE(RunUntilScene("experience-ad", 1));
  ads->IssueAdCooldown();  // now a cooldown runs: the detour shows the ad all the same
  engine->RunFor(0.2);
  EXPECT_EQ(provider->showCalls, 1);
  EXPECT_TRUE(Ads::isAdInterstitialActive());
  EXPECT_EQ(engine::GameObject::Find("Background Sphere"), nullptr) << "the backdrop is destroyed first";
  auto impressions = Events("vy_show_experience");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].params["provider"], "interstitial");

  engine->RunFor(3);
  EXPECT_EQ(ActiveScene(), "experience-ad") << "the detour waits while the ad is on screen";
  DisplayingProvider::Hide();
  engine->Step();
  engine->Step();
  EXPECT_EQ(ActiveScene(), "LevelA");
}

// LoadAd names the level even when no ad is ready, and the detour scene is still entered for a
// moment. It becomes active after one step, and the level replaces it within two more.
TEST_F(ExperienceAdTest, WithoutAReadyAdTheLevelLoadsAtOnceAndNothingIsTracked) {
  Ads* ads = StartWithProvider(false);
  ASSERT_NE(ads, nullptr);
  UseScenes();
  ExperienceAdSceneManager::LoadAd("LevelA");
  engine->Step();
  EXPECT_EQ(ActiveScene(), "experience-ad");
  engine->Step();
  engine->Step();
  EXPECT_EQ(ActiveScene(), "LevelA");
  EXPECT_EQ(provider->showCalls, 0);
  EXPECT_TRUE(Events("vy_show_experience").empty());
}

TEST_F(ExperienceAdTest, AnAdNeverReportedHiddenHoldsTheDetourOnlyUpToItsLimit) {
  Ads* ads = StartWithProvider(true);
  ASSERT_NE(ads, nullptr);
  UseScenes();
  ExperienceAdSceneManager::LoadAd("LevelA");
  engine->Step();
  ASSERT_NE(Manager(), nullptr);
  // The manager exists only once its scene is loaded, so the limit is set here, after the loading
  // step and before the two steps in which the ad is shown.
  Manager()->maxAdSeconds = 4;
  engine->Step();
  engine->Step();
  ASSERT_EQ(provider->showCalls, 1);
  // The ad is never hidden in this test. At about 3.5 s the 4 s limit still holds the scene, and
  // at about 4.5 s it has passed, so the detour leaves with the flag still set.
  engine->RunFor(3.5);
  EXPECT_EQ(ActiveScene(), "experience-ad");
  engine->RunFor(1);
  EXPECT_EQ(ActiveScene(), "LevelA") << "the network never said the ad was hidden";
  EXPECT_TRUE(LogHas("W [veyra] the ad was not reported hidden within 4 s: leaving for LevelA"));
}

TEST_F(ExperienceAdTest, TheDetourSceneRunsTimeAgainAndTakesTheProfileFadeColour) {
  Ads* ads = StartWithProvider(true, R"("fadeColor": [0.1, 0.2, 0.3, 1])");
  ASSERT_NE(ads, nullptr);
  UseScenes();
  // A level may have stopped time before the detour. At scale 0 the frames still step and the
  // scene still loads, and the manager must put the scale back to 1, or waits on scaled time would
  // not end.
  engine::Time::set_timeScale(0);
  ExperienceAdSceneManager::LoadAd("LevelA");
  engine->Step();
  engine->Step();
  ASSERT_NE(Manager(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  ASSERT_NE(Manager()->fadeImage, nullptr);
  // Blue is 0.3 in the profile and differs from the other three channels, so a mixed-up channel
  // order would show here.
  EXPECT_FLOAT_EQ(Manager()->fadeImage->color.b, 0.3f);
}

// One backdrop setting: `profile` is a fragment of JSON fields for the build profile, and `tiling`
// is the repeat expected on both axes. An empty fragment leaves the defaults in force, for which 9
// is expected.
struct BackdropCase {
  const char* profile;
  float tiling;
};

TEST_F(ExperienceAdTest, TheBackdropShowsTheDefaultOrTheProfileTextureWithItsTiling) {
  for (BackdropCase c : {BackdropCase{"", 9}, BackdropCase{R"("custom360Background": "reef-panorama", "backgroundTiling": 3)", 3}}) {
    SCOPED_TRACE(c.profile);
    // Each case needs a fresh framework, because the profile fields are handed over at the start
    // and the first case's settings must not reach the second.
    Restart();
    Ads* ads = StartWithProvider(false, c.profile);
    ASSERT_NE(ads, nullptr);
    auto* go = engine::GameObject::Create("Sphere");
    // The sphere starts inactive so that the later activeSelf() check proves
    // Activate360Background() switched it on.
    go->SetActive(false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->shaderName = "Unlit/Texture";
    auto* host = engine::GameObject::Create("Manager");
    host->SetActive(false);  // the manager's own start would leave the scene
    auto* mgr = host->AddComponent<ExperienceAdSceneManager>();
    mgr->backgroundSphere = go;
    mgr->Activate360Background();
    EXPECT_TRUE(go->activeSelf());
    engine::Material* m = renderer->material();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_FLOAT_EQ(m->GetVector("_MainTex_ST").x, c.tiling);
    EXPECT_FLOAT_EQ(m->GetVector("_MainTex_ST").y, c.tiling);
    // Discarding also clears the manager's pointer, so nothing can reach the sphere through it
    // afterwards.
    mgr->Disgard360Background();
    EXPECT_EQ(mgr->backgroundSphere, nullptr);
  }
}

// custom360Background names a texture among the app's resources: it obeys the asset-path
// rules, and one that cannot be shown is said and leaves the default backdrop in its place.
TEST_F(ExperienceAdTest, ACustomBackdropOutsideTheAssetsOrNoImageIsRefusedAndTheDefaultShown) {
  namespace fs = std::filesystem;
  engine::testing::TempFolder folder;
  const std::string assets = folder.File("assets");
  fs::create_directories(assets + "/textures/shelf.png");
  fs::copy_file(engine::Paths::Join(engine::Paths::AssetsFolder(), "textures/stars-background.png"),
                assets + "/textures/stars-background.png");
  fs::copy_file(engine::Paths::Join(engine::Paths::AssetsFolder(), "textures/reef-panorama.png"),
                folder.File("outside.png"));
  fs::create_symlink(folder.File("outside.png"), assets + "/textures/out.png");
  fs::create_symlink("/dev/zero", assets + "/textures/zero.png");
  engine::testing::UnblockingFifo fifo(assets + "/textures/pipe.png");  // a wrong open never hangs
  ASSERT_TRUE(fifo.Made());
  struct Case {
    const char* name;
    const char* cause;
  } cases[] = {
      {"../../../../etc/passwd", "'..' is not allowed"},
      {"../../outside", "'..' is not allowed"},
      {"/etc/passwd", "absolute paths are not allowed"},
      {"out", "it leads outside the assets folder"},
      {"pipe", "'textures/pipe.png' is a pipe (FIFO), not a regular file"},
      {"shelf", "'textures/shelf.png' is a folder, not a regular file"},
      {"zero", "'textures/zero.png' is a link to a device, not a regular file"},
      {"nowhere", "texture 'textures/nowhere.png' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const std::string profile = std::string(R"("custom360Background": ")") + c.name + R"(", "backgroundTiling": 3)";
    ASSERT_NE(StartWithProvider(false, profile), nullptr);
    auto* go = engine::GameObject::Create("Sphere");
    go->SetActive(false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->shaderName = "Unlit/Texture";
    auto* host = engine::GameObject::Create("Manager");
    host->SetActive(false);  // the manager's own start would leave the scene
    auto* mgr = host->AddComponent<ExperienceAdSceneManager>();
    mgr->backgroundSphere = go;
    const std::string before = engine::Paths::AssetsFolder();
    engine::Paths::SetAssetsFolder(assets);
    engine::Log::BeginCapture();
    mgr->Activate360Background();
    const bool said = engine::Log::CapturedContains(c.cause, engine::LogLevel::Warning);
    const bool fellBack = engine::Log::CapturedContains(
        "custom360Background '" + engine::Excerpt(c.name, 120) + "' cannot be shown; the backdrop is the default "
        "'stars-background' tiled 9 x 9", engine::LogLevel::Warning);
    const bool read = engine::Log::CapturedContains("LoadImage");
    engine::Log::EndCapture();
    engine::Paths::SetAssetsFolder(before);
    EXPECT_TRUE(said) << "expected '" << c.cause << "'";
    EXPECT_TRUE(fellBack);
    EXPECT_FALSE(read) << "nothing but the default was read as an image";
    EXPECT_TRUE(go->activeSelf());
    engine::Material* m = renderer->material();
    ASSERT_NE(m, nullptr);
    auto texture = std::dynamic_pointer_cast<engine::Texture2D>(m->mainTexture());
    if (!texture) {
      ADD_FAILURE() << "no backdrop: the default should be shown";
      continue;
    }
    EXPECT_EQ(texture->name, "stars-background");
    EXPECT_FLOAT_EQ(m->GetVector("_MainTex_ST").x, 9) << "with the default's tiling";
  }
}

TEST_F(ExperienceAdTest, FadesMoveTheOverlayAtTheirRates) {
  ASSERT_NE(StartWithProvider(false), nullptr);
  auto* go = engine::GameObject::Create("Fade");
  auto* image = go->AddComponent<engine::Image>();
  auto* inactive = engine::GameObject::Create("Manager");
  inactive->SetActive(false);  // the manager's own start would leave the scene
  auto* mgr = inactive->AddComponent<ExperienceAdSceneManager>();
  // The manager's host is inactive, so the fades run as coroutines of this separate active
  // behaviour. They still work on the manager's own fadeImage.
  auto* runner = engine::GameObject::Create("Runner")->AddComponent<engine::Behaviour>();
  mgr->fadeImage = image;
  image->color = {0.2f, 0.4f, 0.6f, 1};
  runner->StartCoroutine(mgr->FadeIn());
  // Alpha falls from 1 to 0.5 in 1.25 s, a rate of 0.4 per second, so a full fade-in takes 2.5 s.
  // The tolerance of 0.02 equals 0.05 s of fading, which absorbs a few frames of rounding.
  engine->RunFor(1.25);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  // The total is now 2.65 s, just past the 2.5 s needed, and alpha must rest at exactly 0 and not
  // run below it.
  engine->RunFor(1.4);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_FLOAT_EQ(image->color.g, 0.4f) << "the colour itself is kept";
  runner->StartCoroutine(mgr->FadeOut(false));
  // Fading out is quicker: alpha gets from 0 to 1 within 1.8 s, where the fade-in rate would reach
  // only 0.72.
  engine->RunFor(1.8);
  EXPECT_FLOAT_EQ(image->color.a, 1);
}

}  // namespace
}  // namespace veyra_test
