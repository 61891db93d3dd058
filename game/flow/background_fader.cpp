/*
 * Enabling the component drives everything: OnEnable starts the FadeOut coroutine, which uses the
 * animator found in Awake.
 */
#include "game/flow/background_fader.h"

#include "framework/ads/ads.h"
#include "framework/ads/universal_ads.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/scene/scene_manager.h"

void BackgroundFader::Awake() { animator = GetComponent<engine::Animator>(); }

void BackgroundFader::OnEnable() { StartCoroutine(FadeOut()); }

engine::Routine BackgroundFader::FadeOut() {
  // With no scene set, the fade and the interstitial request still happen, but no experience ads
  // are prepared.
  if (!sceneToLoad.empty())
    if (Veyra::Ads* ads = Veyra::VyApi::Ads()) {
      ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::VR);
      ads->PrepareExperienceAd(Veyra::PrepareExperienceAdMode::Normal);
    }
  if (animator) animator->SetTrigger(FADE_TRIGGER);
  UniversalAds::CacheInterstitial();
  // Game time is used, so a time scale of 0 holds the load back.
  co_await engine::WaitForSeconds(FADE_SECONDS);
  if (!sceneToLoad.empty()) (void)engine::SceneManager::LoadSceneAsync(sceneToLoad);
}

void BackgroundFader::VisitFields(engine::FieldVisitor& v) { v.Field("sceneToLoad", sceneToLoad); }
