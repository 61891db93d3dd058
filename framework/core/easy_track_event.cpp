/*
 * Sends analytics events from a scene component: Start sends the configured one, and the
 * "TrackEvent" message lets other objects send a name of their own.
 */
#include "framework/core/easy_track_event.h"

#include "framework/core/analytics.h"
#include "framework/core/vy_api.h"

namespace Veyra {

void EasyTrackEvent::Start() {
  // The action alone is not enough: with an empty name nothing is sent.
  if (actionAtStart == EventAction::TrackEvent && !eventName.empty()) TrackEvent(eventName);
}

void EasyTrackEvent::TrackEvent(const std::string& eventN) {
  // Without an analytics object the event is dropped, not kept for later.
  if (Analytics* analytics = VyApi::Analytics()) analytics->TrackEvent(eventN);
}

void EasyTrackEvent::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("actionAtStart", actionAtStart, {"None", "TrackEvent"});
  visitor.Field("eventName", eventName);
}

void EasyTrackEvent::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("TrackEvent", &EasyTrackEvent::TrackEvent);
}

}  // namespace Veyra
