// AdState: what an ad slot can report to scripts — not available, no ad, loading, ready.
#pragma once

namespace VY::Ads::API {

/// State of an ad slot, as the ad facade reports it.
enum class AdState { Unavailable = 0, NoAd = 10, Loading = 20, AdReady = 30 };

}  // namespace VY::Ads::API
