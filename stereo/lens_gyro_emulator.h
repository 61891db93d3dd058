// LensGyroEmulator: looks around with the mouse while Left Alt is held, for trying the rig
// on a desktop. Pitch stays within ±clampAngle.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class LensGyroEmulator : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensGyroEmulator)

  /// Degrees per second per unit of mouse axis (usually 300).
  float mouseSensitivity = 300.0f;
  /// Largest pitch up or down in degrees (usually 80).
  float clampAngle = 80.0f;
  /// Current yaw and pitch in degrees (pitch -180..180, up negative as Euler angles run).
  float rotY = 0.0f, rotX = 0.0f;

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void ReadRotation();
};

}  // namespace Veyra
