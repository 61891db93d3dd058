#include "framework/ads/ads_components.h"

#include "framework/ads/tile_ads.h"
#include "framework/crosspromo/cross_promo_tile.h"

#include "framework/ads/ads.h"
#include "framework/ads/easy_ad.h"
#include "framework/ads/experience_ad_scene_manager.h"
#include "framework/ads/providers/app_lovin_provider.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/ads/providers/max_rwd_ads_provider.h"
#include "framework/ads/providers/poki_ads_provider.h"
#include "framework/ads/providers/poki_rewarded_ads_provider.h"
#include "framework/ads/providers/vungle_provider.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterAdsComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Ads>("Ads");
  ComponentRegistry::Register<TileAdProvider>("TileAdProvider");
  ComponentRegistry::Register<UITileAd>("UITileAd");
  ComponentRegistry::Register<CrossPromoTile>("CrossPromoTile");
  ComponentRegistry::Register<VY::Ads::Behaviours::CornerAd>("CornerAd");
  ComponentRegistry::Register<VY::Ads::Behaviours::implementation::UIBadgeAd>("UIBadgeAd");
  ComponentRegistry::Register<AdProviderBase>("AdProviderBase");
  ComponentRegistry::Register<MaxAdsProvider>("MaxAdsProvider");
  ComponentRegistry::Register<MaxRwdAdsProvider>("MaxRwdAdsProvider");
  ComponentRegistry::Register<PokiAdsProvider>("PokiAdsProvider");
  ComponentRegistry::Register<PokiRewardedAdsProvider>("PokiRewardedAdsProvider");
  ComponentRegistry::Register<AppLovinProvider>("AppLovinProvider");
  ComponentRegistry::Register<VungleProvider>("VungleProvider");
  ComponentRegistry::Register<EasyAd>("EasyAd");
  ComponentRegistry::Register<Internal::ExperienceAdSceneManager>("ExperienceAdSceneManager");
  Internal::ExperienceAdSceneManager::InstallHooks();
}

}  // namespace Veyra
