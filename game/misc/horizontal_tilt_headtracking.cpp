/*
 * Start schedules the set-up by name, the set-up subscribes to a tracker on the same object, and
 * OnTilt turns the object with each value sent back. The tracker's header is not needed, since the
 * link is made of a type name and message names.
 */
#include "game/misc/horizontal_tilt_headtracking.h"

#include <cstring>

#include "game/misc/build_query.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"

void HorizontalTiltHeadtracking::Start() {
  if (GameBuild::VREnabled() && GameBuild::HasFlag("LOW_END")) Invoke("ConfigureLowEndHeadtracking", 1.0f);
}

void HorizontalTiltHeadtracking::ConfigureLowEndHeadtracking() {
  for (const auto& c : gameObject()->Components()) {
    // TypeName is compared by its characters; == on C strings would compare addresses.
    if (std::strcmp(c->TypeName(), TRACKER_TYPE) != 0) continue;
    lowEndTracking = c.get();
    // OnDestroy tests this weak reference, because the raw lowEndTracking cannot show that the
    // tracker is gone.
    tracker_ = c.get();
    (void)gameObject()->SendMessage("AddTiltListener", static_cast<engine::Object*>(this),
                                    engine::SendMessageOptions::DontRequireReceiver);
    return;
  }
  engine::Log::Info("game", "HorizontalTiltHeadtracking on '" + name() + "': no " + TRACKER_TYPE +
                                " on the object, tilt turning stays off");
}

void HorizontalTiltHeadtracking::OnTilt(float v) {
  // With a multiplier of 5, a tilt of 0.5 adds 2.5 degrees. The turn is added per message, not per
  // second, so a steady tilt keeps turning the view.
  transform()->set_eulerAngles(transform()->eulerAngles() + engine::Vector3{0, tiltMultiplier * v, 0});
}

void HorizontalTiltHeadtracking::OnDestroy() {
  if (tracker_.Get())
    (void)gameObject()->SendMessage("RemoveTiltListener", static_cast<engine::Object*>(this),
                                    engine::SendMessageOptions::DontRequireReceiver);
}

void HorizontalTiltHeadtracking::VisitFields(engine::FieldVisitor& v) { v.Field("tiltMultiplier", tiltMultiplier); }

void HorizontalTiltHeadtracking::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // Start passes the same string to Invoke, so a rename has to change both.
  table.On("ConfigureLowEndHeadtracking", &HorizontalTiltHeadtracking::ConfigureLowEndHeadtracking);
  table.On("OnTilt", &HorizontalTiltHeadtracking::OnTilt);
}
