// HorizontalTiltHeadtracking: the low-end VR add-on that turns the view by tilting the
// phone sideways. A second after its first frame, in VR on a "LOW_END" build, it takes the
// no-gyroscope head tracker on the same object (NoGyroHeadTracking), switches on its tilt
// events on every frame and listens to them: each tilt value turns the object about the
// vertical axis. With no tracker the add-on stays inert and says so in the log; it stops
// listening when it is destroyed (or the tracker goes first).
// Depends on: GameBuild, NoGyroHeadTracking.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace Veyra {
class NoGyroHeadTracking;
}

class HorizontalTiltHeadtracking : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(HorizontalTiltHeadtracking)

  /// Degrees of yaw per unit of tilt (usually 5).
  float tiltMultiplier = 5.0f;
  /// The tracker found on the same object, once configured (null until then, or when none).
  Veyra::NoGyroHeadTracking* lowEndTracking = nullptr;

  /// Takes the tracker and listens to its tilt values (scheduled by Start).
  void ConfigureLowEndHeadtracking();
  /// One tilt value: adds (0, tiltMultiplier × v, 0) to the object's world Euler angles.
  void OnTilt(float v);

  void Start() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void StopListening();
  engine::WeakRef<Veyra::NoGyroHeadTracking> tracker_;
  int listener_ = 0;
};
