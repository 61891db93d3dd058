// HorizontalTiltHeadtracking: the low-end VR add-on that turns the view by tilting the
// phone sideways. A second after its first frame, in VR on a "LOW_END" build, it asks the
// no-gyroscope head tracker on the same object (found by its type name,
// "NoGyroHeadTracking") for its tilt values: it sends the tracker "AddTiltListener" with
// itself, and the tracker, switching on useTilt and tiltEventOnEveryFrame, sends each tilt
// value back as "OnTilt". With no tracker the hook stays inert and says so in the log.
// Depends on: GameBuild.
#pragma once
#include "platform/engine/core/component.h"

class HorizontalTiltHeadtracking : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(HorizontalTiltHeadtracking)

  /// Degrees of yaw per unit of tilt (usually 5).
  float tiltMultiplier = 5.0f;
  /// The tracker found on the same object, once configured (null until then, or when none).
  engine::Component* lowEndTracking = nullptr;

  /// Type name of the tracker this add-on listens to.
  static constexpr const char* TRACKER_TYPE = "NoGyroHeadTracking";

  /// Finds the tracker and subscribes to its tilt values (scheduled by Start).
  void ConfigureLowEndHeadtracking();
  /// One tilt value: adds (0, tiltMultiplier × v, 0) to the object's world Euler angles.
  void OnTilt(float v);

  void Start() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::WeakRef<engine::Component> tracker_;
};
