// LensAccelFallBack: head orientation for phones without a gyroscope. Pitch and roll follow
// the accelerometer's gravity; holding the head tilted sideways beyond a dead zone keeps
// turning the view about its own vertical axis.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class LensAccelFallBack : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensAccelFallBack)

  /// Turn rate in degrees per second per g beyond the dead zone (usually 120).
  float rotationSpeed = 120.0f;
  /// Sideways acceleration in g that causes no turn (usually 0.07).
  float deadZone = 0.07f;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
