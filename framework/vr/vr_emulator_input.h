// VREmulatorInput: the emulated VR runtime's look-around: drag on the screen (as
// TouchMouseCamera) and, while no drag is under way, the "Horizontal" and "Vertical" axes
// (arrow keys, WASD, a stick) turn and pitch the view at panSensitivity × 10 degrees a second.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class VREmulatorInput : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VREmulatorInput)

  /// Drag: degrees per pixel times 60; keys: a tenth of the degrees per second (usually 5).
  float panSensitivity = 5;
  /// A drag is under way.
  bool pressed = false;
  /// Pointer position of the last frame (screen pixels).
  float last_y = 0, last_x = 0;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
