// TouchMouseCamera: looks around by dragging on the screen (a finger or the mouse).
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class TouchMouseCamera : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TouchMouseCamera)

  /// Degrees of turn per pixel dragged, times 60 (usually 5: 100 pixels turn about 8.3 degrees).
  float panSensitivity = 5;
  /// A drag is under way.
  bool pressed = false;
  /// Pointer position of the last frame (screen pixels).
  float last_y = 0, last_x = 0;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
