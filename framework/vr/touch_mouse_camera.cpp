#include "framework/vr/touch_mouse_camera.h"

#include "framework/vr/drag_look.h"

namespace Veyra {

void TouchMouseCamera::Update() {
  engine::Vector2 p;
  const DragLook::Pointer pointer = DragLook::Read(p);
  if (pointer == DragLook::Pointer::Down) {
    pressed = true;
    last_x = p.x;
    last_y = p.y;
  } else if (pointer == DragLook::Pointer::Up) {
    pressed = false;
    return;
  }
  if (!pressed) return;
  DragLook::Turn(transform(), {last_x, last_y}, p, panSensitivity);
  last_x = p.x;
  last_y = p.y;
}

void TouchMouseCamera::VisitFields(engine::FieldVisitor& v) { v.Field("panSensitivity", panSensitivity); }

}  // namespace Veyra
