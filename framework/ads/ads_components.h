// Registers the advertising components (the orchestrator and its providers) with the
// engine's component registry, so scene files can name them.
#pragma once

namespace Veyra {

/// Registers "Ads", "AdProviderBase", "MaxAdsProvider", "MaxRwdAdsProvider", "PokiAdsProvider",
/// "PokiRewardedAdsProvider", "AppLovinProvider", "VungleProvider", "EasyAd" and
/// "ExperienceAdSceneManager", and installs the experience-ad detour into the orchestrator.
void RegisterAdsComponents();

}  // namespace Veyra
