#include "framework/vr/drag_look.h"

#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

DragLook::Pointer DragLook::Read(engine::Vector2& position) {
  using engine::Input;
  if (Input::TouchCount() > 0) {
    const engine::Touch touch = Input::GetTouch(0);
    position = touch.position;
    switch (touch.phase) {
      case engine::TouchPhase::Began: return Pointer::Down;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled: return Pointer::Up;
      default: return Pointer::Held;
    }
  }
  position = Input::MousePosition();
  if (Input::GetMouseButtonDown(0)) return Pointer::Down;
  if (Input::GetMouseButtonUp(0)) return Pointer::Up;
  return Input::GetMouseButton(0) ? Pointer::Held : Pointer::Idle;
}

void DragLook::Turn(engine::Transform* t, engine::Vector2 last, engine::Vector2 now, float panSensitivity) {
  const float degreesPerPixel = panSensitivity * REFERENCE_FRAME_SECONDS;
  const engine::Vector3 at = t->position();
  t->RotateAround(at, t->right() * -1.0f, (last.y - now.y) * degreesPerPixel);
  t->RotateAround(at, engine::Vector3::down(), (now.x - last.x) * degreesPerPixel);
  const engine::Vector3 e = t->eulerAngles();
  t->set_eulerAngles({e.x, e.y, 0});
}

}  // namespace Veyra
