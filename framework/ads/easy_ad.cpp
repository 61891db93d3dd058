/*
 * Lets a scene object trigger ad actions without code, either once at start through actionAtStart
 * or later through messages. Each action fetches the orchestrator anew through ReadyAds and does
 * nothing if there is none, so no pointer is kept between calls.
 */
#include "framework/ads/easy_ad.h"

#include "framework/ads/ready_ads.h"
#include "framework/core/vy_api.h"
#include "framework/vr/universal_vr_viewer.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/xr_settings.h"

namespace Veyra {

void EasyAd::Start() {
  Ads* ads = ReadyAds();
  if (!ads) return;  // too early: skipped, not retried
  switch (actionAtStart) {
    case AdAction::CacheAd: ads->CacheAd(); break;
    case AdAction::CacheRewardedVideo: ads->CacheRewardedVideo(); break;
    // Interstitials started here respect the cooldown, so the request may end without an ad.
    case AdAction::ShowAd: ads->ShowAd(true); break;
    case AdAction::ShowRewardedVideoAd: ads->ShowRewardedVideo(); break;
    case AdAction::ShowMoreGames: ads->ShowGetMoreGames(); break;
    case AdAction::None: break;
  }
}

void EasyAd::CacheAd() {
  if (Ads* ads = ReadyAds()) ads->CacheAd();
}
void EasyAd::CacheRewardedVideo() {
  if (Ads* ads = ReadyAds()) ads->CacheRewardedVideo();
}
void EasyAd::ShowAd() {
  if (Ads* ads = ReadyAds()) ads->ShowAd(true);
}
void EasyAd::ShowRewardedVideo() {
  if (Ads* ads = ReadyAds()) ads->ShowRewardedVideo();
}
void EasyAd::ShowGetMoreGames() {
  if (Ads* ads = ReadyAds()) ads->ShowGetMoreGames();
}
void EasyAd::CacheVRAd() {
  if (Ads* ads = ReadyAds()) ads->CacheVRAd();
}

void EasyAd::ShowVRAd() {
  Ads* ads = ReadyAds();
  if (!ads) return;
  UniversalVRViewer* viewer = engine::FindObjectOfType<UniversalVRViewer>();
  // A viewer in the scene decides whether VR is on; the engine's XR setting is asked only when
  // there is no viewer.
  const bool vrOn = viewer ? viewer->IsVREnabled() : engine::XRSettings::enabled();
  // Outside VR the ad is shown only if a ready provider can present it in a single view; otherwise
  // nothing happens.
  if (vrOn)
    ads->ShowVRAd(true);
  else if (ads->HasVRAdMonoscopicSupport())
    ads->ShowVRAdMonoscopic(true);
}

void EasyAd::VisitFields(engine::FieldVisitor& v) {
  v.Field("actionAtStart", actionAtStart,
          {"None", "CacheAd", "CacheRewardedVideo", "ShowAd", "ShowRewardedVideoAd", "ShowMoreGames"});
}

void EasyAd::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // The handlers take no argument, so a plain message with the method's name is enough to trigger
  // them.
  table.On("CacheAd", &EasyAd::CacheAd);
  table.On("CacheRewardedVideo", &EasyAd::CacheRewardedVideo);
  table.On("ShowAd", &EasyAd::ShowAd);
  table.On("ShowRewardedVideo", &EasyAd::ShowRewardedVideo);
  table.On("ShowGetMoreGames", &EasyAd::ShowGetMoreGames);
  table.On("CacheVRAd", &EasyAd::CacheVRAd);
  table.On("ShowVRAd", &EasyAd::ShowVRAd);
}

}  // namespace Veyra
