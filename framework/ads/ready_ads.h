// ReadyAds: the ad orchestrator once the framework has started, else null. Asking the root
// earlier would try to start it (and log when no root exists), so the ad doorways ask here.
#pragma once
#include "framework/ads/ads.h"
#include "framework/core/vy_api.h"

namespace Veyra {

/// The orchestrator after start-up; null before it or without a root.
[[nodiscard]] inline Ads* ReadyAds() { return VyApi::IsInitDone() ? VyApi::Ads() : nullptr; }

}  // namespace Veyra
