#include "game/misc/horizontal_tilt_headtracking.h"

#include "framework/vr/no_gyro_head_tracking.h"
#include "game/misc/build_query.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"

void HorizontalTiltHeadtracking::Start() {
  if (GameBuild::VREnabled() && GameBuild::HasFlag("LOW_END")) Invoke("ConfigureLowEndHeadtracking", 1.0f);
}

void HorizontalTiltHeadtracking::ConfigureLowEndHeadtracking() {
  StopListening();
  auto* tracker = GetComponent<Veyra::NoGyroHeadTracking>();
  lowEndTracking = tracker;
  if (!tracker) {
    engine::Log::Info("game", "HorizontalTiltHeadtracking on '" + name() +
                                  "': no NoGyroHeadTracking on the object, tilt turning stays off");
    return;
  }
  tracker->useTilt = true;
  tracker->tiltEventOnEveryFrame = true;
  tracker_ = tracker;
  listener_ = tracker->AddTiltListener([this](float v) { OnTilt(v); });
}

void HorizontalTiltHeadtracking::OnTilt(float v) {
  // With a multiplier of 5, a tilt of 0.5 adds 2.5 degrees. The turn is added per message, not per
  // second, so a steady tilt keeps turning the view.
  transform()->set_eulerAngles(transform()->eulerAngles() + engine::Vector3{0, tiltMultiplier * v, 0});
}

void HorizontalTiltHeadtracking::StopListening() {
  if (Veyra::NoGyroHeadTracking* tracker = tracker_.Get(); tracker && listener_) tracker->RemoveTiltListener(listener_);
  tracker_ = nullptr;
  listener_ = 0;
}

void HorizontalTiltHeadtracking::OnDestroy() { StopListening(); }

void HorizontalTiltHeadtracking::VisitFields(engine::FieldVisitor& v) { v.Field("tiltMultiplier", tiltMultiplier); }

void HorizontalTiltHeadtracking::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("ConfigureLowEndHeadtracking", &HorizontalTiltHeadtracking::ConfigureLowEndHeadtracking);
}
