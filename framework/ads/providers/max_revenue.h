// What both MAX providers share: the revenue record they send to the analytics platform when
// the mediation SDK reports that an impression earned money, and their SDK subscriptions.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace sdk::ads {
struct AdInfo;
}

namespace Veyra::Internal {

/// Logs "ad_impression" with ad_platform "MAX", ad_source, ad_unit_name, ad_format
/// (`adFormat`: "Interstitial" or "Rewarded"), currency "USD" and value, in that order.
void LogMaxRevenue(const sdk::ads::AdInfo& info, const char* adFormat);

/// Subscribes `handler` to one of the SDK's events and keeps how to undo it in `undo`.
template <class Event, class Handler>
void Hold(std::vector<std::function<void()>>& undo, Event& event, Handler&& handler) {
  const int id = event.Subscribe(std::forward<Handler>(handler));
  undo.push_back([&event, id] { event.Unsubscribe(id); });
}

}  // namespace Veyra::Internal
