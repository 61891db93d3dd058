/*
 * Answers the ad calls by moving two flags; no ad network is contacted, and Init finishes inside
 * the call.
 */
#include "framework/ads/providers/vungle_provider.h"

namespace Veyra {

void VungleProvider::Init(Settings*, bool, std::function<void(bool)> doneCallback) {
  if (doneCallback) doneCallback(true);
}

void VungleProvider::CacheAd() {
  if (!hasAd && !loadingAd) loadingAd = true;
}

void VungleProvider::ShowAd() {
  if (!hasAd) return;
  hasAd = false;
  loadingAd = false;
}

}  // namespace Veyra
