#include "framework/ads/providers/max_revenue.h"

#include "platform/sdk/ads/mediation_types.h"
#include "platform/sdk/analytics/analytics_platform.h"

namespace Veyra::Internal {

void LogMaxRevenue(const sdk::ads::AdInfo& info, const char* adFormat) {
  // Sent straight to the platform, as the mediation's revenue records are, ready or not.
  sdk::analytics::AnalyticsPlatform::Default().LogEvent(
      "ad_impression", {{"ad_platform", "MAX"},
                        {"ad_source", info.networkName},
                        {"ad_unit_name", info.adUnitIdentifier},
                        {"ad_format", adFormat},
                        {"currency", "USD"},
                        {"value", info.revenue}});
}

}  // namespace Veyra::Internal
