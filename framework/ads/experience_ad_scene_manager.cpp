#include "framework/ads/experience_ad_scene_manager.h"

#include <algorithm>
#include <cmath>

#include "framework/ads/ready_ads.h"
#include "framework/ads/ads_seams.h"
#include "framework/core/analytics.h"
#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/vr/ready_vr.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace Veyra::Internal {

namespace {

// What ExperienceAdSceneManager keeps for one run, held by the engine.
struct ExperienceAdSceneManagerState final : engine::EngineService {
  std::string sceneAfterAd{};
  bool _preparingVR = false;
};

ExperienceAdSceneManagerState& ExperienceAdSceneManagerStateOf() { return engine::Engine::Current().Service<ExperienceAdSceneManagerState>(); }

}  // namespace

std::string& ExperienceAdSceneManager::sceneAfterAd() { return ExperienceAdSceneManagerStateOf().sceneAfterAd; }
bool& ExperienceAdSceneManager::_preparingVR() { return ExperienceAdSceneManagerStateOf()._preparingVR; }


namespace {

constexpr const char* TAG = "veyra";

bool VROn() {
  VRSystem* vr = ReadyVR();
  return vr && vr->IsVREnabled();
}

// Null until the framework has finished starting, so each caller needs a default of its own.
const BuildProfile* Profile() {
  Settings* s = VyApi::IsInitDone() ? VyApi::Settings() : nullptr;
  return s ? s->BuildProfile() : nullptr;
}

// A texture resource by name: textures/<name>.png below the assets folder. The name comes
// from the settings asset (packaged, or a file given on the command line), so it obeys the
// asset-path rules like every path from content: no absolute paths, no "..", no links out,
// and only a regular file of an image is read (a FIFO or device is refused unopened).
std::shared_ptr<engine::Texture2D> TextureResource(const std::string& name) {
  std::string why;
  if (!engine::Resources::IsSafePath(name, &why)) {
    engine::Log::Error(TAG, "refused texture resource '" + engine::Excerpt(name, 120) + "': " + why);
    return nullptr;
  }
  return engine::Resources::LoadTexture("textures/" + name + ".png");
}

}  // namespace

void ExperienceAdSceneManager::LoadAd(const std::string& theSceneAfterAd, bool loadAsync) {
  sceneAfterAd() = theSceneAfterAd;
  if (loadAsync)
    (void)engine::SceneManager::LoadSceneAsync(SCENE_NAME);
  else
    (void)engine::SceneManager::LoadScene(SCENE_NAME);
}

void ExperienceAdSceneManager::PrepareAd(PrepareExperienceAdMode prepareFor) {
  if (prepareFor == PrepareExperienceAdMode::Normal || (prepareFor == PrepareExperienceAdMode::Current && !VROn())) {
    if (Ads* ads = ReadyAds()) ads->CacheAd();
    return;
  }
  if (_preparingVR()) return;
  VyApi* root = engine::FindObjectOfType<VyApi>();
  if (!root) return;
  root->StartCoroutine(PrepareVR());
}

engine::Routine ExperienceAdSceneManager::PrepareVR() {
  _preparingVR() = true;
  Ads* ads = ReadyAds();
  if (ads && !ads->HasVRAd()) {
    ads->CacheVRAd();
    co_await engine::NextFrame();
  }
  _preparingVR() = false;
}

bool ExperienceAdSceneManager::CheckInterstitialSupport(PrepareExperienceAdMode prepareFor, bool checkForCacheReady) {
  if (prepareFor != PrepareExperienceAdMode::Normal) return false;
  if (!checkForCacheReady) return true;
  Ads* ads = ReadyAds();
  return ads && ads->HasAd();
}

bool ExperienceAdSceneManager::CheckVRAdSupport(PrepareExperienceAdMode, bool) { return false; }

void ExperienceAdSceneManager::InstallHooks() {
  ExperienceAdHooks& hooks = ExperienceAdSeam();
  hooks.LoadAd = [](const std::string& scene, bool async) { LoadAd(scene, async); };
  hooks.PrepareAd = [](PrepareExperienceAdMode mode) { PrepareAd(mode); };
}


void ExperienceAdSceneManager::LoadSceneAfterAd() {
  // Opened with no destination (a scene loaded out of the flow): the app's start scene is
  // the one place every flow can go on from, instead of staying in the detour for ever.
  if (sceneAfterAd().empty()) {
    const std::string fallback = VyApi::_instance() ? VyApi::_instance()->startScene : std::string();
    engine::Log::Warning(TAG, "the experience-ad scene has no scene to go on to: opening the start scene '" +
                                  fallback + "'");
    if (fallback.empty()) return;
    (void)engine::SceneManager::LoadScene(fallback);
    return;
  }
  (void)engine::SceneManager::LoadScene(sceneAfterAd());
}

void ExperienceAdSceneManager::Start() {
  if (fadeImage) {
    const BuildProfile* bp = Profile();
    fadeImage->color = bp ? bp->fadeColor : BuildProfile{}.fadeColor;
  }
  engine::Time::set_timeScale(1);
  if (loadingText) loadingAlpha_ = loadingText->color.a;
  ShowLoading(false);  // a scene passed straight through shows no line for its one frame
  if (activateBackgroundAtStart) Activate360Background();
  StartXp();
}

void ExperienceAdSceneManager::ShowLoading(bool show) {
  if (!loadingText) return;
  if (show && !loadingText->gameObject()->activeSelf()) loadingSince_ = engine::Time::realtimeSinceStartup();
  loadingText->gameObject()->SetActive(show);
}

void ExperienceAdSceneManager::Update() {
  if (!loadingText || !loadingText->gameObject()->activeInHierarchy()) return;
  // Between full and 40 % of the scene's alpha, in real time (the wait does not stop for pause).
  const float period = std::max(0.1f, loadingPulseSeconds);
  const float phase = (engine::Time::realtimeSinceStartup() - loadingSince_) / period;
  const float level = 0.7f + 0.3f * std::cos(phase * 6.2831853f);
  loadingText->color.a = loadingAlpha_ * level;
}

void ExperienceAdSceneManager::StartXp() {
  // With VR on the mode is VR, which CheckInterstitialSupport refuses, so the scene is left at
  // once even when an interstitial is ready.
  const PrepareExperienceAdMode mode = VROn() ? PrepareExperienceAdMode::VR : PrepareExperienceAdMode::Normal;
  if (!CheckInterstitialSupport(mode, true)) {
    LoadSceneAfterAd();
    return;
  }
  if (Analytics* analytics = VyApi::IsInitDone() ? VyApi::Analytics() : nullptr) analytics->TrackAdImpression("interstitial", Analytics::AD_EXPERIENCE, true);
  StartCoroutine(StartXpInterstitial());
}

engine::Routine ExperienceAdSceneManager::WaitForAdHidden() {
  const float since = engine::Time::realtimeSinceStartup();
  while (Ads::isAdInterstitialActive()) {
    if (engine::Time::realtimeSinceStartup() - since >= maxAdSeconds) {
      engine::Log::Warning(TAG, "the ad was not reported hidden within " + std::to_string(static_cast<int>(maxAdSeconds)) +
                                    " s: leaving for " + sceneAfterAd());
      co_return;
    }
    co_await engine::WaitForEndOfFrame();
  }
}

engine::Routine ExperienceAdSceneManager::StartXpInterstitial() {
  ShowLoading(true);
  Disgard360Background();
  co_await engine::WaitForEndOfFrame();
  if (Ads* ads = ReadyAds()) ads->ShowAd(false);
  co_await engine::WaitForEndOfFrame();
  co_await WaitForAdHidden();
  LoadSceneAfterAd();
}

engine::Routine ExperienceAdSceneManager::StartXpVRAd() {
  ShowLoading(true);
  Disgard360Background();
  co_await engine::WaitForEndOfFrame();
  if (Ads* ads = ReadyAds()) {
    if (VROn())
      ads->ShowVRAd(true);
    else
      ads->ShowVRAdMonoscopic(true);
  }
  co_await engine::WaitForSecondsRealtime(1);
  co_await WaitForAdHidden();
  StartCoroutine(FadeOut(true));
}

engine::Routine ExperienceAdSceneManager::FadeIn() {
  co_await engine::WaitForEndOfFrame();
  if (!fadeImage) co_return;
  engine::Color c = fadeImage->color;
  while (c.a > 0) {
    // From alpha 1 the fade takes 1 / 0.4 = 2.5 seconds; the clamp stops it at exactly 0, which
    // ends the loop.
    c.a = std::max(0.0f, c.a - engine::Time::deltaTime() * 0.4f);
    fadeImage->color = c;
    co_await engine::WaitForEndOfFrame();
  }
}

engine::Routine ExperienceAdSceneManager::FadeOut(bool loadNextScene) {
  co_await engine::WaitForEndOfFrame();
  if (loadNextScene)
    if (VRSystem* vr = ReadyVR(); vr && vr->IsVRSystem(VRSystem::VR_DAYDREAM)) vr->EnableReticle(false);
  if (fadeImage) {
    engine::Color c = fadeImage->color;
    while (c.a < 1) {
      // A frame of 0.02 s adds 0.012, so a clear overlay needs about 1.7 s to reach 1.
      c.a = std::min(1.0f, c.a + engine::Time::deltaTime() * 0.6f);
      fadeImage->color = c;
      co_await engine::WaitForEndOfFrame();
    }
  }
  if (loadNextScene) LoadSceneAfterAd();
}

void ExperienceAdSceneManager::FadeOutAndExit() { StartCoroutine(FadeOut(true)); }

void ExperienceAdSceneManager::FallbackNoGoogle() { StartXp(); }

void ExperienceAdSceneManager::Activate360Background() {
  if (!backgroundSphere) return;
  // Shown first: a renderer that wakes up builds its material from the scene description,
  // which would replace a texture set before.
  backgroundSphere->SetActive(true);
  if (auto* renderer = backgroundSphere->GetComponent<engine::MeshRenderer>()) {
    if (engine::Material* material = renderer->material()) {
      const BuildProfile* bp = Profile();
      const bool custom = bp && !bp->custom360Background.empty();
      std::shared_ptr<engine::Texture2D> texture;
      float tiling = static_cast<float>(DEFAULT_TILING);
      if (custom) {
        texture = TextureResource(bp->custom360Background);
        tiling = static_cast<float>(bp->backgroundTiling);
        if (!texture) {
          // The cause is logged above; the backdrop is still there, as shipped.
          engine::Log::Warning(TAG, "custom360Background '" + engine::Excerpt(bp->custom360Background, 120) +
                                        "' cannot be shown; the backdrop is the default '" + DEFAULT_BACKGROUND +
                                        "' tiled " + std::to_string(DEFAULT_TILING) + " x " +
                                        std::to_string(DEFAULT_TILING));
          tiling = static_cast<float>(DEFAULT_TILING);
        }
      }
      if (!texture) texture = TextureResource(DEFAULT_BACKGROUND);
      if (texture) material->set_mainTexture(texture);
      material->SetVector("_MainTex_ST", {tiling, tiling, 0, 0});
    }
  }
}

void ExperienceAdSceneManager::Disgard360Background() {
  if (backgroundSphere) engine::Object::Destroy(backgroundSphere);
  // Cleared so that a second call, or a later Activate360Background, does nothing.
  backgroundSphere = nullptr;
}

void ExperienceAdSceneManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("backgroundSphere", backgroundSphere);
  v.Field("fadeImage", fadeImage);
  v.Field("loadingText", loadingText);
  v.Field("loadingPulseSeconds", loadingPulseSeconds);
  v.Field("maxAdSeconds", maxAdSeconds);
  v.Field("activateBackgroundAtStart", activateBackgroundAtStart);
}

void ExperienceAdSceneManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("StartXp", &ExperienceAdSceneManager::StartXp);
  table.On("FadeOutAndExit", &ExperienceAdSceneManager::FadeOutAndExit);
  table.On("FallbackNoGoogle", &ExperienceAdSceneManager::FallbackNoGoogle);
  table.On("Activate360Background", &ExperienceAdSceneManager::Activate360Background);
  table.On("Disgard360Background", &ExperienceAdSceneManager::Disgard360Background);
}

}  // namespace Veyra::Internal
